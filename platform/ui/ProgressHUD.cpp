#include "ui/ProgressHUD.h"

#include "os/Timer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
QPointer<ProgressHUD> gGlobalHUD;
constexpr int kIndicatorSize = ActivityIndicatorView::kSize;
constexpr int kBoxMargin = 20;
constexpr int kBoxMinWidth = 100;
}

ProgressHUD* ProgressHUD::showHUDAddedTo(QWidget* view, bool animated)
{
    if (!view)
        return nullptr;
    auto* hud = new ProgressHUD(view);
    hud->showAnimated(animated);
    return hud;
}

ProgressHUD* ProgressHUD::HUDForView(QWidget* view)
{
    if (!view)
        return nullptr;
    const auto huds = view->findChildren<ProgressHUD*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = huds.rbegin(); it != huds.rend(); ++it)
        if ((*it)->isShowing())
            return *it;
    return nullptr;
}

bool ProgressHUD::hideHUDForView(QWidget* view, bool animated)
{
    ProgressHUD* hud = HUDForView(view);
    if (!hud)
        return false;
    hud->hideAnimated(animated);
    return true;
}

QIcon ProgressHUD::checkmarkIcon()
{
    QPixmap pm(kIndicatorSize * 2, kIndicatorSize * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hostpalette::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(6, 19);
    tick.lineTo(15, 28);
    tick.lineTo(31, 10);
    p.drawPath(tick);
    p.end();
    return QIcon(pm);
}

ProgressHUD* ProgressHUD::showCheckmark(
    QWidget* view, const QString& text, std::function<void()> done, qint64 durationMs)
{
    ProgressHUD* hud = showHUDAddedTo(view, true);
    if (!hud)
        return nullptr;
    hud->setMode(Mode::CustomView);
    hud->setCustomIcon(checkmarkIcon());
    hud->setSquare(false);
    hud->setLabelText(text);
    hud->setCompletionBlock(std::move(done));
    hud->hideAnimated(true, durationMs);
    return hud;
}

ProgressHUD* ProgressHUD::showGlobal(const QString& label)
{
    ApplicationWindow* win = ApplicationWindow::keyWindow();
    if (!win)
        return nullptr;
    hideGlobal();
    ProgressHUD* hud = showHUDAddedTo(win, true);
    hud->setObjectName(QStringLiteral("globalProgressHUD"));
    hud->setLabelText(label);
    gGlobalHUD = hud;
    return hud;
}

void ProgressHUD::hideGlobal()
{
    if (gGlobalHUD)
        gGlobalHUD->hideAnimated(true);
    gGlobalHUD = nullptr;
}

ProgressHUD* ProgressHUD::globalHUD()
{
    return gGlobalHUD && gGlobalHUD->isShowing() ? gGlobalHUD.data() : nullptr;
}

ProgressHUD::ProgressHUD(QWidget* view)
    : QWidget(view)
{
    setObjectName(QStringLiteral("progressHUD"));
    // Covers the view and swallows its taps while up, like a modal indicator.
    setAttribute(Qt::WA_NoMousePropagation);
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("progressHUDBox"));
    box_->setAttribute(Qt::WA_StyledBackground);
    box_->setStyleSheet(hostpalette::sheet(
        QStringLiteral("#progressHUDBox { background-color: @blackAlpha80; border-radius: 10px; }")));
    auto* column = new QVBoxLayout(box_);
    column->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin);
    column->setSpacing(10);
    spinner_ = new ActivityIndicatorView(hostpalette::white, box_);
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    icon_ = new QLabel(box_);
    icon_->setObjectName(QStringLiteral("progressHUDIcon"));
    icon_->setAlignment(Qt::AlignCenter);
    icon_->hide();
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    label_ = new QLabel(box_);
    label_->setObjectName(QStringLiteral("progressHUDLabel"));
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white; font-size: 16px; font-weight: bold;")));
    label_->hide();
    column->addWidget(label_);
    if (view)
        view->installEventFilter(this);
    hide();
}

ProgressHUD::~ProgressHUD()
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

void ProgressHUD::setMode(Mode mode)
{
    mode_ = mode;
    spinner_->setVisible(mode == Mode::Indeterminate);
    spinner_->setRunning(mode == Mode::Indeterminate && showing_);
    icon_->setVisible(mode == Mode::CustomView && icon_->pixmap().isNull() == false);
    relayout();
}

QString ProgressHUD::labelText() const
{
    return label_->text();
}

void ProgressHUD::setLabelText(const QString& text)
{
    label_->setText(text);
    label_->setVisible(!text.isEmpty());
    relayout();
}

void ProgressHUD::setCustomIcon(const QIcon& icon)
{
    icon_->setPixmap(icon.pixmap(QSize(kIndicatorSize, kIndicatorSize)));
    icon_->setVisible(mode_ == Mode::CustomView && !icon.isNull());
    relayout();
}

void ProgressHUD::setSquare(bool square)
{
    square_ = square;
    relayout();
}

void ProgressHUD::showAnimated(bool animated)
{
    Q_UNUSED(animated);
    hideTimer_.reset();
    showing_ = true;
    spinner_->setRunning(mode_ == Mode::Indeterminate);
    relayout();
    show();
    raise();
}

void ProgressHUD::hideAnimated(bool animated)
{
    Q_UNUSED(animated);
    hideTimer_.reset();
    if (!showing_)
        return;
    showing_ = false;
    spinner_->setRunning(false);
    hide();
    // The completion may delete or re-show this HUD; take what is needed first.
    const std::function<void()> completion = completion_;
    if (removeOnHide_)
        deleteLater();
    if (completion)
        completion();
}

void ProgressHUD::hideAnimated(bool animated, qint64 delayMs)
{
    if (delayMs <= 0) {
        hideAnimated(animated);
        return;
    }
    hideTimer_ = std::make_unique<Timer>([this, animated] { hideAnimated(animated); });
    hideTimer_->start(delayMs, false);
}

bool ProgressHUD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void ProgressHUD::relayout()
{
    if (QWidget* view = parentWidget())
        setGeometry(view->rect());
    const int maxWidth = qMax(kBoxMinWidth, width() - 2 * kBoxMargin);
    label_->setMaximumWidth(maxWidth - 2 * kBoxMargin);
    box_->adjustSize();
    QSize size = box_->sizeHint().expandedTo(QSize(kBoxMinWidth, 0));
    size.setWidth(qMin(size.width(), maxWidth));
    if (square_) {
        const int side = qMax(size.width(), size.height());
        size = QSize(side, side);
    }
    box_->resize(size);
    box_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}
