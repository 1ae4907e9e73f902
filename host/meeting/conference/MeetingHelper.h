#pragma once
// Every native conference join goes through here: the local IM user becomes a
// conference identity, room ids become clean room names, a conference token is
// asked of the meeting server before each join (never stored beyond the
// manager's in-memory slot, never logged), and one current conference manager
// runs the meetings. Class operations; main thread only (the token reply is
// read off the main thread and handed back to it).
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ConferaMeetManager;
class UserEntity;
class ViewController;

class MeetingHelper {
public:
    static constexpr int kTokenTimeoutMs = 4000;

    static ConferaMeetManager* getOrCreateManager();
    static void cleanupCurrentManager();
    // The manager of the meeting conference now running or last started.
    static ConferaMeetManager* currentManager();
    static void setConferaServerUrl(const QString& url);

    static std::shared_ptr<UserEntity> getLocalUser();
    static QString getUserDisplayName(const std::shared_ptr<UserEntity>& user);
    // Empty (null) when there is none.
    static QString getUserAvatarUrl(const std::shared_ptr<UserEntity>& user);
    static QString getUserEmail(const std::shared_ptr<UserEntity>& user);

    static QString generateRoomId();
    // Null gives "meeting".
    static QString sanitizeRoomName(const QString& name);
    // The meeting server's REST base ("meeting.apiBaseUrl"); tests point it at a fake.
    static QString apiBaseUrl();

    static void prepareMeetingTokenForRoom(const QString& roomName, const std::shared_ptr<UserEntity>& user,
        bool isHost, std::function<void()> completion);

    static void startQuickMeeting(ViewController* screen);
    static void quickStartMeeting(ViewController* screen, const QString& roomName);
    static void createAndJoinMeeting(ViewController* screen, const QString& meetingSubject);
    static void joinMeeting(ViewController* screen, const QString& roomId);
    static void joinMeeting(ViewController* screen, const QString& roomId, bool enableCamera, bool enableMic);
    // The meeting's name, when known, is the meeting screen's title (else the
    // room's); its number, when known, is shown there to invite with.
    static void joinMeeting(ViewController* screen, const QString& roomId, bool isHost, bool enableCamera,
        bool enableMic, const QString& meetingName = QString(), const QString& meetingNumber = QString());
    static void joinMeetingAsObserver(ViewController* screen, const QString& roomId);
    static void startGroupMeeting(ViewController* screen, const QString& groupId, const QString& groupName);
    static QString getMeetingShareLink(const QString& roomName);
    static void joinVoiceRoomWithManager(
        ConferaMeetManager* manager, ViewController* screen, const QString& roomId, bool isHost);
    static void showCreateMeetingDialog(ViewController* screen);
    static void showJoinMeetingDialog(ViewController* screen);

private:
    static bool checkRoomId(ViewController* screen, const QString& roomId, QString* trimmed);
};
