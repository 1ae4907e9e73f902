// The one exported function of the host_conference_bridge library: the
// conference SDK's calls the host makes, over tolvana_conference. It takes
// the UI and os classes from tolvana_ui and tolvana_os, which are loaded
// before it.
#include "conference/ConferaMeetSdk.h"
#include "conference/ConferaMeetView.h"
#include "conference/ConferenceMedia.h"
#include "conference/PiPViewCoordinator.h"
#include "meeting/conference/ConferenceBridge.h"

namespace {

using conference::ConferaMeetView;

class SdkBridge final : public ConferenceBridge {
public:
    int version() const override { return kVersion; }

    ConferaMeetView* makeView(conference::ConferaMeetViewDelegate* delegate) override
    {
        auto* view = new ConferaMeetView;
        view->setDelegate(delegate);
        return view;
    }
    void prepareMedia() override { conference::conferenceMedia(); }
    void join(ConferaMeetView* view, const conference::ConferaMeetConferenceOptions& options) override
    {
        view->join(options);
    }
    void hangUp(ConferaMeetView* view) override { view->hangUp(); }
    void leave(ConferaMeetView* view) override { view->leave(); }
    void setAudioMuted(ConferaMeetView* view, bool muted) override { view->setAudioMuted(muted); }
    void setVideoMuted(ConferaMeetView* view, bool muted) override { view->setVideoMuted(muted); }
    void sendChatMessage(ConferaMeetView* view, const QString& message, const QString& to) override
    {
        view->sendChatMessage(message, to);
    }

    QObject* sharedInstanceOfClass(const char* className) override
    {
        return conference::sharedInstanceOfClass(className);
    }
    void setActiveView(ConferaMeetView* view) override
    {
        conference::ConferaMeet::sharedInstance()->setActiveView(view);
    }

    conference::PiPViewCoordinator* enterPictureInPicture(
        QWidget* view, QWidget* container, conference::PiPViewCoordinatorDelegate* delegate, QObject* parent) override
    {
        auto* coordinator = new conference::PiPViewCoordinator(view, parent);
        coordinator->setDelegate(delegate);
        coordinator->setInitialPositionInSuperview(conference::PiPViewCoordinator::LowerRightCorner);
        coordinator->configureAsStickyView(container);
        coordinator->enterPictureInPicture();
        return coordinator;
    }
    void exitPictureInPicture(conference::PiPViewCoordinator* coordinator) override
    {
        coordinator->exitPictureInPicture();
    }
    void takeBackCardLook(QWidget* view) override
    {
        conference::ViewLayer::setClipsToBounds(view, false);
        conference::ViewLayer::setZPosition(view, 0);
        conference::ViewLayer::setCornerRadius(view, 0);
        conference::ViewLayer::setBorder(view, 0, QString());
        const QList<conference::GestureRecognizer*> gestures
            = view->findChildren<conference::GestureRecognizer*>(Qt::FindDirectChildrenOnly);
        for (conference::GestureRecognizer* g : gestures)
            delete g;
    }

    bool isScreenRecorderAvailable() override { return conference::ScreenRecorder::sharedRecorder().isAvailable(); }
    void startRecording(conference::ScreenRecorder::StartHandler handler) override
    {
        conference::ScreenRecorder::sharedRecorder().startRecording(std::move(handler));
    }
    void stopRecording(conference::ScreenRecorder::StopHandler handler) override
    {
        conference::ScreenRecorder::sharedRecorder().stopRecording(std::move(handler));
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) ConferenceBridge* tolvana_conference_bridge()
{
    static SdkBridge bridge;
    return &bridge;
}
