#include "app/ViewControllerKeyboard.h"

#include "im/base/BasicTool.h"
#include "os/Log.h"
#include "ui/Toast.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace {

// The information image: a white "i" in a ring, drawn once.
QIcon infoImage()
{
    static const QIcon icon = [] {
        QPixmap pixmap(64, 64);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 5));
        painter.drawEllipse(QRectF(4, 4, 56, 56));
        QFont font = painter.font();
        font.setPixelSize(36);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("i"));
        return QIcon(pixmap);
    }();
    return icon;
}

} // namespace

void E_textFieldDidEndOnExit(QLineEdit* field)
{
    if (field)
        field->clearFocus();
}

void E_clickBgToHideKeyboard()
{
    Log::info(QStringLiteral("点击了背景！"));
    BasicTool::hideSoftInputMethod();
}

Toast* E_showToastInfo(const QString& title, const QString& content, QWidget* parent)
{
    return Toast::showText(content, parent, title, infoImage(), Toast::kDefaultDurationMs);
}
