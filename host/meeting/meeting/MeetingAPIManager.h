#pragma once
// The host's client of the meeting server's meeting records: list, create
// (scheduled or quick), detail, delete and join, with an in-memory copy of the
// meetings last listed (the meeting cache), queries on it, and listeners told
// when it changes. One process-wide instance (sharedInstance); tests may make
// their own with a base address.
//
// Threads: callers call on the main thread. Replies are read on a global
// queue; the cache and the cached records' participants change only under the
// cache's lock, and every query takes it. Completions and listener calls run
// on the main thread, queued; when a reply both notifies and completes, the
// listeners run first. Every given completion is called exactly once.
//
// Requests go through the platform's standard HTTP client with its standard
// certificate checks; they carry no credentials, and meeting passwords are
// never logged.
#include "meeting/meeting/MeetingChangeListener.h"
#include "meeting/meeting/MeetingInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QObject;

struct MeetingAPIError {
    QString domain;
    int code = 0;
    QString localizedDescription;
};

class MeetingAPIManager {
public:
    using MeetingList = QList<std::shared_ptr<MeetingInfo>>;
    using Error = std::optional<MeetingAPIError>;
    using ListCompletion = std::function<void(const std::optional<MeetingList>& meetings, const Error& error)>;
    using MeetingCompletion = std::function<void(const std::shared_ptr<MeetingInfo>& meeting, const Error& error)>;
    using DeleteCompletion = std::function<void(bool success, const Error& error)>;

    static inline const QString kErrorDomain = QStringLiteral("MeetingAPIManager");
    static constexpr int kErrorCode = -1;
    static constexpr int kWriteTimeoutMs = 15000;

    // The instance the app uses; its base address is "meeting.apiBaseUrl".
    static MeetingAPIManager& sharedInstance();
    // A client of its own; an empty base takes "meeting.apiBaseUrl" at each request.
    explicit MeetingAPIManager(const QString& baseUrl = QString());
    ~MeetingAPIManager();
    MeetingAPIManager(const MeetingAPIManager&) = delete;
    MeetingAPIManager& operator=(const MeetingAPIManager&) = delete;

    QString baseUrl() const;

    void addListener(MeetingChangeListener* listener);
    void removeListener(MeetingChangeListener* listener);
    QList<MeetingChangeListener*> listeners() const;

    // The list a user may see: public meetings and the private ones naming them
    // (the server chooses by the user id; an empty id asks for public ones only).
    void fetchMeetingsFromServerWithCompletion(const QString& userId, ListCompletion completion);
    void refresh(const QString& userId);
    void createMeetingWithName(const QString& name, const std::optional<QString>& description, qint64 startTime,
        qint32 duration, bool requirePassword, const std::optional<QString>& password, const QString& hostId,
        const QString& hostName, const std::optional<QString>& hostAvatar, MeetingCompletion completion);
    void quickCreateMeetingWithHostId(const QString& hostId, const QString& hostName,
        const std::optional<QString>& hostAvatar, MeetingCompletion completion);
    void fetchMeetingDetailWithId(const QString& meetingId, MeetingCompletion completion);
    void deleteMeetingWithId(
        const QString& meetingId, const std::optional<QString>& hostId, DeleteCompletion completion);
    // Never reports an error: completes with the cached record of the room, or none.
    void joinMeetingWithRoomId(const QString& roomId, const QString& userId, const QString& nickname,
        const std::optional<QString>& avatar, MeetingCompletion completion);

    MeetingList getAllMeetings() const;
    MeetingList getOngoingMeetings() const;
    MeetingList getUpcomingMeetings() const;
    std::shared_ptr<MeetingInfo> getMeetingWithId(const QString& meetingId) const;
    std::shared_ptr<MeetingInfo> getMeetingByRoomId(const QString& roomId) const;

    MeetingList meetings() const;
    void setMeetings(const MeetingList& meetings);
    bool isLoading() const;
    void setIsLoading(bool loading);

    // The "正在加载中" refusal of a list request while one is outstanding.
    static bool isLoadingRefusal(const Error& error);

private:
    struct State;
    struct Reply;
    using ReplyDone = std::function<void(const Reply& reply)>;

    // Sends the request on the main thread; done runs on a global queue.
    void send(const QByteArray& method, const QString& path, const QByteArray& query,
        const std::optional<QJsonObject>& body, int timeoutMs, ReplyDone done);

    // The reply of a create or detail: logged and completed on failure, else
    // the record (when the data makes one) goes to onRecord before the completion.
    static void completeMeetingReply(const Reply& reply, const QString& failedLog, const QString& parseLog,
        const QString& fallback, const std::function<void(const std::shared_ptr<MeetingInfo>&)>& onRecord,
        const MeetingCompletion& completion);
    static void notifyListeners(const std::shared_ptr<MeetingChangeListener::Registration>& registration);

    std::shared_ptr<State> state_;
    QString baseUrl_;
    // Owns the HTTP client (a net::AccessManager made at the first request) on
    // the main thread.
    QObject* session_ = nullptr;
};
