#include "chat/shortvideo/NoVideoWrapper.h"

#include "app/LanguageManager.h"
#include "chat/ChatIcons.h"
#include "chat/shortvideo/HWVideoProgress.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/HostPalette.h"

#include <QEvent>
#include <QLabel>

namespace {
const QColor kGreen(hostpalette::emerald39);
}

NoVideoWrapper::NoVideoWrapper(QWidget* layoutVideoView, QWidget* layoutOfNoVideo, QLabel* viewIcon,
    HWVideoProgress* progressForDownload, QLabel* viewHint, QObject* parent)
    : QObject(parent)
    , layoutVideoView_(layoutVideoView)
    , layoutOfNoVideo_(layoutOfNoVideo)
    , viewIcon_(viewIcon)
    , progress_(progressForDownload)
    , viewHint_(viewHint)
{
    progress_->set(hostpalette::grey25, kGreen, 5);
    loadingSpinner_ = new ActivityIndicatorView(kGreen, layoutOfNoVideo);
    loadingSpinner_->setObjectName(QStringLiteral("shortVideoPlay.spinner"));
    loadingSpinner_->hide();
    progressText_ = new QLabel(layoutOfNoVideo);
    progressText_->setObjectName(QStringLiteral("shortVideoPlay.percent"));
    progressText_->setAlignment(Qt::AlignCenter);
    progressText_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white; font-size: 12px;")));
    progressText_->hide();
    layoutOfNoVideo->installEventFilter(this);
    layout();
}

bool NoVideoWrapper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == layoutOfNoVideo_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        layout();
    return false;
}

void NoVideoWrapper::layout()
{
    if (!layoutOfNoVideo_)
        return;
    const QRect panel = layoutOfNoVideo_->rect();
    loadingSpinner_->move(
        panel.center().x() - loadingSpinner_->width() / 2, panel.center().y() - 60 - loadingSpinner_->height() / 2);
    if (progress_)
        progressText_->setGeometry(progress_->x(), progress_->geometry().bottom() + 1 + 8, progress_->width(), 16);
}

void NoVideoWrapper::setSpinning(bool on)
{
    spinning_ = on;
    loadingSpinner_->setVisible(on);
    loadingSpinner_->setRunning(on);
}

void NoVideoWrapper::setVisible(bool visible)
{
    if (visible) {
        if (layoutVideoView_)
            layoutVideoView_->hide();
        layoutOfNoVideo_->show();
        showLoadingState();
    } else {
        layoutOfNoVideo_->hide();
        setSpinning(false);
    }
}

void NoVideoWrapper::setVisible(bool visible, bool progressVisible)
{
    setVisible(visible);
    progress_->setVisible(progressVisible);
    progressText_->setVisible(progressVisible);
    setSpinning(progressVisible);
}

void NoVideoWrapper::showLoadingState()
{
    viewIcon_->hide();
    progress_->show();
    progressText_->show();
    setSpinning(true);
    viewHint_->setText(LanguageManager::sharedManager().localizedString(QStringLiteral("general_loading")));
    layout();
}

void NoVideoWrapper::setLoadingState(bool loading)
{
    if (loading)
        showLoadingState();
    else
        setSpinning(false);
}

void NoVideoWrapper::setProgress(double fraction)
{
    progress_->setProgress(fraction, 0.1);
    progressText_->setText(QString::asprintf("%.0f%%", fraction * 100));
}

void NoVideoWrapper::setText(const QString& text)
{
    viewHint_->setText(text);
}

void NoVideoWrapper::setIcon(const QString& name)
{
    viewIcon_->setProperty("iconName", name);
    viewIcon_->setPixmap(QPixmap::fromImage(ChatIcons::image(name, QSize(60, 60))));
    viewIcon_->show();
    setSpinning(false);
    progress_->hide();
    progressText_->hide();
}
