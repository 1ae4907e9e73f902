#pragma once
// The two steps before a conference join: the password dialog of a protected
// meeting (the server checks what is typed; a refusal keeps the dialog open
// with "Wrong password") and the media settings sheet (camera and microphone,
// both off each time it opens). Both open over the page's navigator and yield
// nothing when closed another way. Widgets: "joinPassword.field",
// "joinPassword.cancel", "joinPassword.confirm"; "joinMedia.camera",
// "joinMedia.microphone", "joinMedia.join".
#include "voiceroom/MeetingApiService.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace meeting {

struct MediaChoice {
    bool camera = false;
    bool microphone = false;
};

struct MeetingJoinDialogs {
    using PasswordVerifier = std::function<QCoro::Task<voiceroom::MeetingApiService::PasswordCheck>(QString password)>;
    // The accepted password. A refusal shows "Wrong password", a check that
    // got no answer the network error; the dialog stays for another try.
    static QCoro::Task<std::optional<QString>> askPassword(QWidget* page, PasswordVerifier check);
    static QCoro::Task<std::optional<MediaChoice>> askMedia(QWidget* page, QString meetingName);
};

} // namespace meeting
