#pragma once
// The conference SDK as the host calls it: a table of virtual functions that
// the library host_conference_bridge hands out, with the SDK
// (tolvana_conference) under it. conferenceBridge() opens it from the bundle
// folder at the first conference use, so the program starts without the SDK.
// The host takes the SDK's types, constants and inline parts from its
// headers; everything else of the SDK it reaches through this table (the
// program does not link the SDK, so a direct call does not link). Main
// thread only.
#include "conference/ConferaMeetConferenceOptions.h"
#include "conference/ScreenRecorder.h"

#include <QString>

class QObject;
class QWidget;

namespace conference {
class ConferaMeetView;
class ConferaMeetViewDelegate;
class PiPViewCoordinator;
class PiPViewCoordinatorDelegate;
} // namespace conference

class ConferenceBridge {
public:
    static constexpr int kVersion = 2;
    virtual ~ConferenceBridge() = default;
    virtual int version() const = 0;

    // A new conference view, parentless, reporting to `delegate`.
    virtual conference::ConferaMeetView* makeView(conference::ConferaMeetViewDelegate* delegate) = 0;
    // Opens the conference's media ahead of a join, so that what it makes
    // once (the connections' key) is ready when the first voice goes out.
    virtual void prepareMedia() = 0;
    virtual void join(conference::ConferaMeetView* view, const conference::ConferaMeetConferenceOptions& options) = 0;
    virtual void hangUp(conference::ConferaMeetView* view) = 0;
    virtual void leave(conference::ConferaMeetView* view) = 0;
    virtual void setAudioMuted(conference::ConferaMeetView* view, bool muted) = 0;
    virtual void setVideoMuted(conference::ConferaMeetView* view, bool muted) = 0;
    virtual void sendChatMessage(conference::ConferaMeetView* view, const QString& message, const QString& to) = 0;

    // The SDK's class by name (null for an unknown one), and the conference
    // its external commands go to.
    virtual QObject* sharedInstanceOfClass(const char* className) = 0;
    virtual void setActiveView(conference::ConferaMeetView* view) = 0;

    // Floats `view` as a card in `container`, from the lower right corner; the
    // coordinator is a child of `parent`.
    virtual conference::PiPViewCoordinator* enterPictureInPicture(
        QWidget* view, QWidget* container, conference::PiPViewCoordinatorDelegate* delegate, QObject* parent)
        = 0;
    virtual void exitPictureInPicture(conference::PiPViewCoordinator* coordinator) = 0;
    // Takes back the card's look and drag gesture that picture-in-picture left on `view`.
    virtual void takeBackCardLook(QWidget* view) = 0;

    // The system screen recorder.
    virtual bool isScreenRecorderAvailable() = 0;
    virtual void startRecording(conference::ScreenRecorder::StartHandler handler) = 0;
    virtual void stopRecording(conference::ScreenRecorder::StopHandler handler) = 0;
};

// The bridge, opened on the first call; null when the library cannot be
// opened, and why in `why`.
ConferenceBridge* conferenceBridge(QString* why = nullptr);
