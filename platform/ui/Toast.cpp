#include "ui/Toast.h"

#include "os/Log.h"
#include "os/Timer.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
constexpr int kSideGap = 40;
}

Toast* Toast::showText(const QString& text, QWidget* view, const QString& title, const QIcon& icon, qint64 durationMs)
{
    if (!view)
        view = ApplicationWindow::keyWindow();
    if (!view) {
        Log::warn(QStringLiteral("[UI] toast not shown, no window: %1").arg(text));
        return nullptr;
    }
    // Over the window's screens, among them, so that an alert stays above it.
    if (auto* window = qobject_cast<ApplicationWindow*>(view))
        view = window->contentView();
    auto* toast = new Toast(view, text, title, icon);
    toast->timer_ = std::make_unique<Timer>([toast] { toast->dismiss(); });
    toast->timer_->start(durationMs > 0 ? durationMs : kDefaultDurationMs, false);
    return toast;
}

QIcon Toast::infoIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap(64, 64);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(hostpalette::white, 5));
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

void Toast::setBackground(const QColor& color)
{
    setStyleSheet(
        hostpalette::sheet(QStringLiteral("#toast { background-color: rgba(%1, %2, %3, %4); border-radius: 8px; }"
                                          "QLabel { color: @white; }"))
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alpha()));
}

Toast::Toast(QWidget* view, const QString& text, const QString& title, const QIcon& icon)
    : QWidget(view)
{
    setObjectName(QStringLiteral("toast"));
    // Taps go through to the screen underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_StyledBackground);
    setBackground(hostpalette::blackAlpha75);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("toastIcon"));
        iconLabel->setPixmap(icon.pixmap(QSize(32, 32)));
        iconLabel->setAlignment(Qt::AlignCenter);
        column->addWidget(iconLabel);
    }
    titleLabel_ = new QLabel(title, this);
    titleLabel_->setObjectName(QStringLiteral("toastTitle"));
    // Texts may carry peer content: shown as they are, never as markup.
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setWordWrap(true);
    titleLabel_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    titleLabel_->setVisible(!title.isEmpty());
    column->addWidget(titleLabel_);
    textLabel_ = new QLabel(text, this);
    textLabel_->setObjectName(QStringLiteral("toastText"));
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setAlignment(Qt::AlignCenter);
    textLabel_->setWordWrap(true);
    textLabel_->setStyleSheet(QStringLiteral("font-size: 14px;"));
    column->addWidget(textLabel_);
    view->installEventFilter(this);
    showing_ = true;
    relayout();
    show();
    raise();
    if (auto* window = qobject_cast<ApplicationWindow*>(view->window()))
        window->raiseAlerts();
}

Toast::~Toast()
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

QString Toast::text() const
{
    return textLabel_->text();
}

QString Toast::title() const
{
    return titleLabel_->text();
}

void Toast::dismiss()
{
    if (!showing_)
        return;
    showing_ = false;
    timer_.reset();
    hide();
    deleteLater();
}

bool Toast::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void Toast::relayout()
{
    QWidget* view = parentWidget();
    if (!view)
        return;
    const int maxWidth = qMax(100, view->width() - 2 * kSideGap);
    setMaximumWidth(maxWidth);
    // A wrapping label picks a narrow width of its own, and a Chinese text
    // breaks between any two characters: a text that fits the room keeps to
    // one line, a longer one wraps at the room's width.
    const QMargins margins = layout()->contentsMargins();
    const int room = maxWidth - margins.left() - margins.right();
    for (QLabel* label : { titleLabel_, textLabel_ }) {
        label->ensurePolished();
        int widest = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(line) + 1);
        label->setMinimumWidth(qMin(widest, room));
    }
    adjustSize();
    const QSize size = sizeHint().boundedTo(QSize(maxWidth, view->height()));
    resize(size);
    move((view->width() - size.width()) / 2, (view->height() - size.height()) / 2);
}
