#include "WalletToasts.h"

#include "PImage.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "os/Timer.h"
#include "ui/Toast.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/utils/WalletToastHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

namespace {

// Clears a secret from the clipboard once its time is up, unless the
// clipboard holds something else by then. Lives with the clipboard.
class ClipboardWiper : public QObject {
public:
    static ClipboardWiper& of(QClipboard* clipboard)
    {
        auto* wiper = clipboard->findChild<ClipboardWiper*>(QStringLiteral("wallet.clipboardWiper"));
        return wiper ? *wiper : *new ClipboardWiper(clipboard);
    }
    void arm(const QString& secret)
    {
        secret_ = secret;
        timer_.start(WalletToasts::kSensitiveClipboardMs, false);
    }

private:
    explicit ClipboardWiper(QClipboard* clipboard)
        : QObject(clipboard)
        , clipboard_(clipboard)
    {
        setObjectName(QStringLiteral("wallet.clipboardWiper"));
        timer_.setCallback([this] {
            if (clipboard_ && clipboard_->text() == secret_)
                clipboard_->clear();
            secret_.fill(QLatin1Char('0'));
            secret_.clear();
        });
    }
    QPointer<QClipboard> clipboard_;
    QString secret_;
    Timer timer_;
};

} // namespace

namespace {

// The tip's white check mark, 22 by 22 ("assets/img/checked.png" when the wallet ships it).
QIcon checkMark()
{
    QPixmap picture(
        kit::SvgImage::assetFile(QStringLiteral("assets/img/checked.png"), QString::fromLatin1(PImage::kPackage)));
    if (!picture.isNull())
        return QIcon(picture.scaled(22, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPixmap drawn(44, 44);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({ QPointF(8, 23), QPointF(18, 33), QPointF(36, 12) }));
    painter.end();
    return QIcon(drawn);
}

QColor tipBackground()
{
    QColor background = palette::black;
    background.setAlpha(WalletToasts::kTipAlpha);
    return background;
}

} // namespace

Toast* WalletToasts::showTipToast(QWidget* context, const QString& text)
{
    Toast* toast = kit::showToast(context, text, kit::ToastKind::plain, checkMark());
    if (!toast)
        return nullptr;
    toast->setProperty("walletTip", true);
    toast->setStyleSheet(palette::sheet(
        QStringLiteral(
            "#toast { background-color: %1; border-radius: 12px; padding: 16px; } QLabel { color: @white; }"))
            .arg(palette::css(tipBackground())));
    return toast;
}

Toast* WalletToasts::showFailToast(QWidget* context, const QString& text)
{
    return WalletToastHost::show(context, text);
}

Toast* WalletToasts::showSnackBar(QWidget* context, const QString& text)
{
    if (!context)
        return nullptr;
    for (Toast* showing : context->window()->findChildren<Toast*>()) {
        if (showing->property("walletSnack").toBool())
            showing->dismiss();
    }
    Toast* toast = Toast::showText(text, context->window());
    if (!toast)
        return nullptr;
    toast->setProperty("walletSnack", true);
    toast->setAccessibleName(QStringLiteral("wallet.snackBar"));
    toast->setStyleSheet(palette::sheet(QStringLiteral(
        "#toast { background-color: @toastFill; border-radius: 4px; padding: 14px; } QLabel { color: @white; }")));
    return toast;
}

void WalletToasts::copySensitive(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* data = new QMimeData;
    data->setText(text);
    // Clipboard managers keep no history of data marked as a secret.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data);
    ClipboardWiper::of(clipboard).arm(text);
}

void WalletToasts::copyAndShowToast(QWidget* context, const QString& text, bool sensitive)
{
    if (sensitive)
        copySensitive(text);
    else
        QGuiApplication::clipboard()->setText(text);
    showTipToast(context, i18nIn(context, QStringLiteral("已复制")));
}

void WalletToasts::copyString(QWidget* context, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    WalletToastHost::show(context, i18nIn(context, QStringLiteral("已复制")) + QLatin1Char(' ') + text);
}
