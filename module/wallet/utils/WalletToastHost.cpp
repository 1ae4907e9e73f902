#include "wallet/utils/WalletToastHost.h"

#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "ui/Toast.h"

Toast* WalletToastHost::show(QWidget* context, const QString& text)
{
    Toast* toast = kit::showToast(context, text);
    if (!toast)
        return nullptr;
    QColor fill(palette::black);
    fill.setAlpha(kBackgroundAlpha);
    toast->setStyleSheet(palette::sheet(
        QStringLiteral("#toast { background-color: %1; border-radius: %2px; } QLabel { color: @white; }"))
            .arg(kit::css(fill))
            .arg(kit::Radius::toast));
    return toast;
}
