// The meeting detail page's ways into a conference or a voice room: the join
// action, the guard against a minimised voice room, the password check, the
// media settings, the join report and the launch through the native host.
#include "api/HostCall.h"
#include "kit/Toast.h"
#include "meeting/MeetingDetailPage.h"
#include "meeting/MeetingJoinSheets.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QJsonObject>

namespace meeting {

namespace {

const QString kTag = QStringLiteral("【MeetingDetail】");

// The record as the voice-room screen takes it, never with a password.
QVariantMap voiceRoomRecord(const voiceroom::MeetingInfo& meeting)
{
    QJsonObject json = meeting.toJson();
    json.remove(QStringLiteral("password"));
    return json.toVariantMap();
}

} // namespace

void MeetingDetailPage::onPrimaryAction()
{
    const PrimaryAction action
        = MeetingDetailRules::primaryAction(status(), _meeting.isVoiceRoom(), isHost(), shell::S(this));
    switch (action.tap) {
    case JoinTap::nothing:
        break;
    case JoinTap::notice:
        notify(action.notice);
        break;
    case JoinTap::joinMeeting:
        _joinMeeting();
        break;
    case JoinTap::openVoiceRoom:
        _openVoiceRoom();
        break;
    }
}

QString MeetingDetailPage::reportedNickname() const
{
    return nickname_.isEmpty() ? shell::S(this).userFallbackName(userId_) : nickname_;
}

QCoro::Task<bool> MeetingDetailPage::_ensureNoFloatingVoiceRoom()
{
    QPointer<MeetingDetailPage> self(this);
    const veneer::MethodResponse answer = co_await callMeetingHost(QStringLiteral("isVoiceRoomActive"));
    if (!self)
        co_return false;
    if (answer.isSuccess() && answer.value.toBool()) {
        notify(t("detailPage.floatingVoiceRoom"));
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> MeetingDetailPage::_joinMeeting()
{
    QPointer<MeetingDetailPage> self(this);
    const bool clear = co_await _ensureNoFloatingVoiceRoom();
    if (!self || !clear)
        co_return;
    if (status() != MeetingStatus::ongoing && !isHost()) {
        notify(shell::S(this).onlyHostCanEnterBeforeStart());
        co_return;
    }
    std::optional<QString> password;
    if (_meeting.requirePassword) {
        // The server checks the password; the page never holds the meeting's own.
        std::shared_ptr<voiceroom::MeetingApiService> api = api_;
        const QString meetingId = _meeting.meetingId.value_or(QString());
        const QString userId = userId_;
        const QVariant accepted = co_await showPasswordDialog(this,
            [api, meetingId, userId](QString typed) { return api->checkMeetingPassword(meetingId, userId, typed); });
        if (!self || !accepted.isValid())
            co_return;
        password = accepted.toString();
    }
    const QVariant media = co_await showMediaSettingsSheet(this, _meeting.name.value_or(shell::S(this).unnamed()));
    if (!self || !media.isValid())
        co_return;
    const QVariantMap choice = media.toMap();
    co_await _doJoinMeeting(
        choice.value(QStringLiteral("camera")).toBool(), choice.value(QStringLiteral("microphone")).toBool(), password);
}

QCoro::Task<void> MeetingDetailPage::_doJoinMeeting(bool camera, bool microphone, std::optional<QString> password)
{
    QPointer<MeetingDetailPage> self(this);
    const bool clear = co_await _ensureNoFloatingVoiceRoom();
    if (!self || !clear)
        co_return;
    const QString roomId = _meeting.roomId.value_or(QString());
    if (!roomId.isEmpty()) {
        std::shared_ptr<voiceroom::MeetingApiService> api = api_;
        co_await api->joinMeeting(avatar_, reportedNickname(), roomId, userId_, password);
        if (!self)
            co_return;
    }
    const QVariantMap arguments { { QStringLiteral("roomId"), roomId },
        { QStringLiteral("meetingName"), _meeting.name.value_or(QString()) }, { QStringLiteral("isHost"), isHost() },
        { QStringLiteral("meetingId"), _meeting.meetingId.value_or(QString()) },
        { QStringLiteral("enableCamera"), camera }, { QStringLiteral("enableMic"), microphone },
        { QStringLiteral("isObserver"), false } };
    const veneer::MethodResponse answer = co_await callMeetingHost(QStringLiteral("launchMeeting"), arguments);
    if (!self)
        co_return;
    if (!answer.isSuccess()) {
        Log::warn(kTag + QStringLiteral("启动会议失败: ") + shellapi::describeFailure(answer));
        notify(shell::S(this).launchMeetingFailed());
    }
    _refreshMeetingDetail();
}

QCoro::Task<void> MeetingDetailPage::_joinAsObserver()
{
    QPointer<MeetingDetailPage> self(this);
    const bool clear = co_await _ensureNoFloatingVoiceRoom();
    if (!self || !clear)
        co_return;
    const QString roomId = _meeting.roomId.value_or(QString());
    if (roomId.isEmpty())
        co_return;
    const QVariantMap arguments { { QStringLiteral("roomId"), roomId },
        { QStringLiteral("meetingName"), _meeting.name.value_or(QString()) }, { QStringLiteral("isHost"), false },
        { QStringLiteral("meetingId"), _meeting.meetingId.value_or(QString()) },
        { QStringLiteral("enableCamera"), false }, { QStringLiteral("enableMic"), false },
        { QStringLiteral("isObserver"), true } };
    const veneer::MethodResponse answer = co_await callMeetingHost(QStringLiteral("launchMeeting"), arguments);
    if (!self)
        co_return;
    if (!answer.isSuccess()) {
        Log::warn(kTag + QStringLiteral("Observer 加入失败: ") + shellapi::describeFailure(answer));
        notify(t("detailPage.observerJoinFailed"));
    }
}

QCoro::Task<void> MeetingDetailPage::_openVoiceRoom()
{
    QPointer<MeetingDetailPage> self(this);
    const bool clear = co_await _ensureNoFloatingVoiceRoom();
    if (!self || !clear)
        co_return;
    QString roomId = _meeting.roomId.value_or(QString());
    if (roomId.isEmpty())
        roomId = _meeting.meetingId.value_or(QString());
    if (!roomId.isEmpty()) {
        // Best effort: the room opens whatever the report answers.
        std::shared_ptr<voiceroom::MeetingApiService> api = api_;
        [](std::shared_ptr<voiceroom::MeetingApiService> api, QString avatar, QString nickname, QString roomId,
            QString userId) -> QCoro::Task<void> {
            if (!co_await api->joinMeeting(avatar, nickname, roomId, userId))
                Log::warn(QStringLiteral("【VoiceRoom】joinMeeting 上报失败: ") + roomId);
        }(api, avatar_, reportedNickname(), roomId, userId_);
    }
    const QVariantMap arguments { { QStringLiteral("meeting"), voiceRoomRecord(_meeting) },
        { QStringLiteral("userId"), userId_ }, { QStringLiteral("nickname"), nickname_ },
        { QStringLiteral("avatar"), avatar_ } };
    const veneer::MethodResponse answer = co_await callMeetingHost(QStringLiteral("openVoiceRoom"), arguments);
    if (!self)
        co_return;
    if (!answer.isSuccess()) {
        Log::warn(kTag + QStringLiteral("打开语音房失败: ") + shellapi::describeFailure(answer));
        notify(shell::S(this).text(QStringLiteral("openVoiceRoomFailed")));
    }
    _refreshMeetingDetail();
}

} // namespace meeting
