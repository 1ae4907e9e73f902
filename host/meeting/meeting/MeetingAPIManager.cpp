#include "meeting/meeting/MeetingAPIManager.h"

#include "im/base/AppHooks.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "os/Network.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <exception>

struct MeetingChangeListener::Registration {
    QMutex lock;
    QList<MeetingChangeListener*> listeners;
};

MeetingChangeListener::~MeetingChangeListener()
{
    for (const auto& weak : std::as_const(registrations_)) {
        if (const auto registration = weak.lock()) {
            QMutexLocker locker(&registration->lock);
            registration->listeners.removeAll(this);
        }
    }
}

struct MeetingAPIManager::State {
    mutable QMutex cacheLock;
    MeetingList meetings;
    std::atomic<bool> isLoading { false };
    std::shared_ptr<MeetingChangeListener::Registration> listeners
        = std::make_shared<MeetingChangeListener::Registration>();
};

struct MeetingAPIManager::Reply {
    std::optional<MeetingAPIError> transportError;
    QByteArray body;
};

namespace {
const QString kTag = QStringLiteral("[MeetingAPIManager] ");
// The time-out of a read without one of its own.
constexpr int kDefaultTimeoutMs = 30000;

// The reply envelope {"success", "data", "error"}. A body that is not JSON at
// all reads as a failure without "error"; JSON that is not an object, or an
// "error" that is not a text, cannot be read.
struct Envelope {
    std::optional<QString> unreadable; // the cause
    bool success = false;
    std::optional<QString> error;
    QJsonValue data = QJsonValue(QJsonValue::Undefined);
};

Envelope readEnvelope(const QByteArray& body)
{
    Envelope e;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return e;
    if (!doc.isObject()) {
        e.unreadable = QStringLiteral("the reply is not a JSON object");
        return e;
    }
    const QJsonObject json = doc.object();
    e.success = JsonRead::boolean(json, QStringLiteral("success"), JsonRead::NumberTruth | JsonRead::LeadingTruth)
                    .value_or(false);
    const QJsonValue error = json.value(QStringLiteral("error"));
    if (!error.isUndefined() && !error.isNull()) {
        e.error = JsonRead::text(error, JsonRead::Strings | JsonRead::Numbers);
        if (!e.error)
            e.unreadable = QStringLiteral("\"error\" is not a text");
    }
    e.data = json.value(QStringLiteral("data"));
    return e;
}

MeetingAPIError makeError(const QString& description)
{
    return MeetingAPIError { MeetingAPIManager::kErrorDomain, MeetingAPIManager::kErrorCode, description };
}

MeetingAPIError refusal(const Envelope& e, const QString& fallback)
{
    return makeError(e.error ? *e.error : fallback);
}

// The descriptions of the errors this client makes itself, in the app's language.
QString parseFailed()
{
    return AppHooks::localizedString(QStringLiteral("meeting_api_parse_failed"));
}

QString busy()
{
    return AppHooks::localizedString(QStringLiteral("meeting_api_busy"));
}

void onMain(std::function<void()> work)
{
    DispatchQueue::main().async(std::move(work));
}

QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void sortByStart(MeetingAPIManager::MeetingList& list)
{
    std::stable_sort(
        list.begin(), list.end(), [](const auto& a, const auto& b) { return a->startTime() < b->startTime(); });
}
} // namespace

MeetingAPIManager& MeetingAPIManager::sharedInstance()
{
    static MeetingAPIManager* instance = new MeetingAPIManager;
    return *instance;
}

MeetingAPIManager::MeetingAPIManager(const QString& baseUrl)
    : state_(std::make_shared<State>())
    , baseUrl_(baseUrl)
{
    // The HTTP client is made on the main thread at the first request, so
    // that a client nobody uses opens no network.
    session_ = new QObject;
    if (QCoreApplication::instance() && session_->thread() != QCoreApplication::instance()->thread())
        session_->moveToThread(QCoreApplication::instance()->thread());
}

MeetingAPIManager::~MeetingAPIManager()
{
    // Outstanding replies go with the session; their completions are not called.
    session_->deleteLater();
}

QString MeetingAPIManager::baseUrl() const
{
    return baseUrl_.isEmpty() ? Config::instance().string(QStringLiteral("meeting.apiBaseUrl")) : baseUrl_;
}

void MeetingAPIManager::addListener(MeetingChangeListener* listener)
{
    if (!listener)
        return;
    const auto& registration = state_->listeners;
    {
        QMutexLocker locker(&registration->lock);
        if (registration->listeners.contains(listener))
            return;
        registration->listeners.append(listener);
    }
    listener->registrations_.append(registration);
}

void MeetingAPIManager::removeListener(MeetingChangeListener* listener)
{
    QMutexLocker locker(&state_->listeners->lock);
    state_->listeners->listeners.removeAll(listener);
}

QList<MeetingChangeListener*> MeetingAPIManager::listeners() const
{
    QMutexLocker locker(&state_->listeners->lock);
    return state_->listeners->listeners;
}

// Queued on the main thread: each listener registered when it runs, unless an
// earlier one removed it meanwhile.
void MeetingAPIManager::notifyListeners(const std::shared_ptr<MeetingChangeListener::Registration>& registration)
{
    onMain([registration] {
        QList<MeetingChangeListener*> present;
        {
            QMutexLocker locker(&registration->lock);
            present = registration->listeners;
        }
        for (MeetingChangeListener* listener : std::as_const(present)) {
            {
                QMutexLocker locker(&registration->lock);
                if (!registration->listeners.contains(listener))
                    continue;
            }
            try {
                listener->onMeetingListChanged();
            } catch (const std::exception& e) {
                Log::error(kTag + QStringLiteral("Error notifying listener: %1").arg(QString::fromUtf8(e.what())));
            } catch (...) {
                Log::error(kTag + QStringLiteral("Error notifying listener: %1").arg(QStringLiteral("unknown")));
            }
        }
    });
}

void MeetingAPIManager::send(const QByteArray& method, const QString& path, const QByteArray& query,
    const std::optional<QJsonObject>& body, int timeoutMs, ReplyDone done)
{
    QByteArray address = baseUrl().toUtf8();
    while (address.endsWith('/'))
        address.chop(1);
    address += path.toUtf8();
    if (!query.isEmpty())
        address += '?' + query;
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    QPointer<QObject> owner(session_);
    DispatchQueue::runOnMain([=] {
        auto fail = [&done](const QString& why) {
            Reply reply;
            reply.transportError
                = MeetingAPIError { QStringLiteral("QNetworkReply"), int(net::Reply::ProtocolUnknownError), why };
            DispatchQueue::global().async([done, reply] { done(reply); });
        };
        if (!owner)
            return fail(QStringLiteral("the HTTP client is gone"));
        if (!url.isValid() || url.scheme().isEmpty())
            return fail(QStringLiteral("invalid meeting server address"));
        net::Request request(url);
        request.setTransferTimeout(timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs);
        QByteArray payload;
        if (body) {
            request.setHeader(net::Header::ContentType, QStringLiteral("application/json"));
            payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        }
        auto* session = owner->findChild<net::AccessManager*>(QString(), Qt::FindDirectChildrenOnly);
        if (!session)
            session = new net::AccessManager(owner);
        net::Reply* reply = session->sendCustomRequest(request, method, payload);
        QObject::connect(reply, &net::Reply::finished, reply, [reply, done] {
            reply->deleteLater();
            Reply result;
            // A reply with an HTTP status is the server's answer, whatever the
            // status: only the envelope decides.
            if (reply->httpStatus() == 0) {
                result.transportError
                    = MeetingAPIError { QStringLiteral("QNetworkReply"), int(reply->error()), reply->errorString() };
            } else {
                result.body = reply->readAll();
            }
            DispatchQueue::global().async([done, result] { done(result); });
        });
    });
}

void MeetingAPIManager::completeMeetingReply(const Reply& reply, const QString& failedLog, const QString& parseLog,
    const QString& fallback, const std::function<void(const std::shared_ptr<MeetingInfo>&)>& onRecord,
    const MeetingCompletion& completion)
{
    auto complete = [&completion](std::shared_ptr<MeetingInfo> meeting, Error error) {
        if (completion)
            onMain([completion, meeting, error] { completion(meeting, error); });
    };
    if (reply.transportError) {
        Log::warn(kTag + failedLog.arg(reply.transportError->localizedDescription));
        return complete(nullptr, reply.transportError);
    }
    const Envelope e = readEnvelope(reply.body);
    if (e.unreadable) {
        Log::warn(kTag + parseLog.arg(*e.unreadable));
        return complete(nullptr, makeError(parseFailed()));
    }
    if (!e.success)
        return complete(nullptr, refusal(e, fallback));
    // A success whose data makes no record completes with neither.
    auto meeting = MeetingInfo::meetingFromDictionary(e.data);
    if (meeting)
        onRecord(meeting);
    complete(meeting, std::nullopt);
}

void MeetingAPIManager::fetchMeetingsFromServerWithCompletion(const QString& userId, ListCompletion completion)
{
    if (state_->isLoading.exchange(true)) {
        if (completion)
            onMain([completion] { completion(std::nullopt, makeError(busy())); });
        return;
    }
    const auto state = state_;
    QByteArray query;
    if (!userId.trimmed().isEmpty())
        query = "user_id=" + QUrl::toPercentEncoding(userId);
    send("GET", QStringLiteral("/meetings"), query, std::nullopt, 0, [state, completion](const Reply& reply) {
        state->isLoading = false;
        auto complete = [completion](std::optional<MeetingList> list, Error error) {
            if (completion)
                onMain([completion, list, error] { completion(list, error); });
        };
        if (reply.transportError) {
            Log::warn(
                kTag + QStringLiteral("Failed to fetch meetings: %1").arg(reply.transportError->localizedDescription));
            return complete(std::nullopt, reply.transportError);
        }
        const Envelope e = readEnvelope(reply.body);
        std::optional<QString> cause = e.unreadable;
        if (!cause && e.success && (e.data.isString() || e.data.isDouble() || e.data.isNull() || e.data.isBool()))
            cause = QStringLiteral("\"data\" is not a list");
        if (cause) {
            Log::warn(kTag + QStringLiteral("Failed to parse response: %1").arg(*cause));
            return complete(std::nullopt, makeError(parseFailed()));
        }
        if (!e.success)
            return complete(
                std::nullopt, refusal(e, AppHooks::localizedString(QStringLiteral("meeting_api_fetch_failed"))));
        MeetingList fresh;
        for (const QJsonValue& item : e.data.toArray()) {
            if (auto meeting = MeetingInfo::meetingFromDictionary(item))
                fresh.append(std::move(meeting));
        }
        MeetingList copy;
        {
            QMutexLocker locker(&state->cacheLock);
            state->meetings = fresh;
            copy = state->meetings;
        }
        notifyListeners(state->listeners);
        complete(copy, std::nullopt);
    });
}

void MeetingAPIManager::refresh(const QString& userId)
{
    fetchMeetingsFromServerWithCompletion(userId, nullptr);
}

void MeetingAPIManager::createMeetingWithName(const QString& name, const std::optional<QString>& description,
    qint64 startTime, qint32 duration, bool requirePassword, const std::optional<QString>& password,
    const QString& hostId, const QString& hostName, const std::optional<QString>& hostAvatar,
    MeetingCompletion completion)
{
    QJsonObject body {
        { QStringLiteral("name"), name },
        { QStringLiteral("description"), description.value_or(QString()) },
        { QStringLiteral("host_id"), hostId },
        { QStringLiteral("host_name"), hostName },
        { QStringLiteral("start_time"), startTime },
        { QStringLiteral("duration"), duration },
        { QStringLiteral("require_password"), requirePassword },
    };
    if (hostAvatar)
        body.insert(QStringLiteral("host_avatar"), *hostAvatar);
    if (password && !password->isEmpty())
        body.insert(QStringLiteral("password"), *password);
    Log::info(kTag
        + QStringLiteral("Creating meeting with host_avatar: %1").arg(hostAvatar.value_or(QStringLiteral("(null)"))));

    const auto state = state_;
    send("POST", QStringLiteral("/meetings"), {}, body, kWriteTimeoutMs, [state, completion](const Reply& reply) {
        completeMeetingReply(
            reply, QStringLiteral("Failed to create meeting: %1"),
            QStringLiteral("Failed to parse create response: %1"),
            AppHooks::localizedString(QStringLiteral("meeting_api_create_failed")),
            [state](const std::shared_ptr<MeetingInfo>& meeting) {
                {
                    QMutexLocker locker(&state->cacheLock);
                    state->meetings.append(meeting);
                }
                notifyListeners(state->listeners);
            },
            completion);
    });
}

void MeetingAPIManager::quickCreateMeetingWithHostId(const QString& hostId, const QString& hostName,
    const std::optional<QString>& hostAvatar, MeetingCompletion completion)
{
    createMeetingWithName(AppHooks::localizedString(QStringLiteral("meeting_api_quick_name")).arg(hostName),
        AppHooks::localizedString(QStringLiteral("meeting_api_quick_description")), Clock::current().nowMs(),
        MeetingInfo::kDefaultDuration, false, std::nullopt, hostId, hostName, hostAvatar, std::move(completion));
}

void MeetingAPIManager::fetchMeetingDetailWithId(const QString& meetingId, MeetingCompletion completion)
{
    const auto state = state_;
    send("GET", QStringLiteral("/meetings/") + percentEncoded(meetingId), {}, std::nullopt, 0,
        [state, meetingId, completion](const Reply& reply) {
            completeMeetingReply(
                reply, QStringLiteral("Failed to fetch meeting detail: %1"),
                QStringLiteral("Failed to parse detail response: %1"),
                AppHooks::localizedString(QStringLiteral("meeting_api_fetch_failed")),
                [state, meetingId](const std::shared_ptr<MeetingInfo>& meeting) {
                    QMutexLocker locker(&state->cacheLock);
                    auto it = std::find_if(state->meetings.begin(), state->meetings.end(),
                        [&](const auto& m) { return m->meetingId() == meetingId; });
                    if (it != state->meetings.end())
                        *it = meeting;
                    else
                        state->meetings.append(meeting);
                },
                completion);
        });
}

void MeetingAPIManager::deleteMeetingWithId(
    const QString& meetingId, const std::optional<QString>& hostId, DeleteCompletion completion)
{
    QByteArray query;
    if (hostId && !hostId->isEmpty())
        query = "host_id=" + QUrl::toPercentEncoding(*hostId);
    const auto state = state_;
    send("DELETE", QStringLiteral("/meetings/") + percentEncoded(meetingId), query, std::nullopt, kWriteTimeoutMs,
        [state, meetingId, completion](const Reply& reply) {
            auto complete = [completion](bool success, Error error) {
                if (completion)
                    onMain([completion, success, error] { completion(success, error); });
            };
            if (reply.transportError) {
                Log::warn(kTag
                    + QStringLiteral("Failed to delete meeting: %1").arg(reply.transportError->localizedDescription));
                return complete(false, reply.transportError);
            }
            const Envelope e = readEnvelope(reply.body);
            if (e.unreadable) {
                Log::warn(kTag + QStringLiteral("Failed to parse delete response: %1").arg(*e.unreadable));
                return complete(false, makeError(parseFailed()));
            }
            if (!e.success)
                return complete(
                    false, refusal(e, AppHooks::localizedString(QStringLiteral("meeting_api_delete_failed"))));
            {
                QMutexLocker locker(&state->cacheLock);
                state->meetings.removeIf([&](const auto& m) { return m->meetingId() == meetingId; });
            }
            notifyListeners(state->listeners);
            complete(true, std::nullopt);
        });
}

void MeetingAPIManager::joinMeetingWithRoomId(const QString& roomId, const QString& userId, const QString& nickname,
    const std::optional<QString>& avatar, MeetingCompletion completion)
{
    QJsonObject body {
        { QStringLiteral("room_id"), roomId },
        { QStringLiteral("user_id"), userId },
        { QStringLiteral("nickname"), nickname },
    };
    if (avatar)
        body.insert(QStringLiteral("avatar"), *avatar);
    const auto state = state_;
    send("POST", QStringLiteral("/participants/join"), {}, body, kWriteTimeoutMs,
        [state, roomId, userId, nickname, avatar, completion](const Reply& reply) {
            std::shared_ptr<MeetingInfo> meeting;
            {
                QMutexLocker locker(&state->cacheLock);
                for (const auto& m : std::as_const(state->meetings)) {
                    if (m->roomId() == roomId) {
                        meeting = m;
                        break;
                    }
                }
            }
            if (reply.transportError) {
                Log::warn(kTag
                    + QStringLiteral("Failed to join meeting: %1").arg(reply.transportError->localizedDescription));
            } else {
                const Envelope e = readEnvelope(reply.body);
                if (!e.unreadable && e.success && meeting) {
                    {
                        QMutexLocker locker(&state->cacheLock);
                        const auto& participants = meeting->participants();
                        const bool present = std::any_of(participants.begin(), participants.end(),
                            [&](const auto& p) { return p->userId() == userId; });
                        if (!present)
                            meeting->addParticipant(
                                std::make_shared<MeetingParticipant>(userId, nickname, avatar, false));
                    }
                    notifyListeners(state->listeners);
                }
            }
            if (completion)
                onMain([completion, meeting] { completion(meeting, std::nullopt); });
        });
}

MeetingAPIManager::MeetingList MeetingAPIManager::getAllMeetings() const
{
    MeetingList list = meetings();
    sortByStart(list);
    return list;
}

MeetingAPIManager::MeetingList MeetingAPIManager::getOngoingMeetings() const
{
    const qint64 now = Clock::current().nowMs();
    MeetingList list;
    QMutexLocker locker(&state_->cacheLock);
    for (const auto& m : std::as_const(state_->meetings)) {
        if (m->isOngoingAt(now))
            list.append(m);
    }
    return list;
}

MeetingAPIManager::MeetingList MeetingAPIManager::getUpcomingMeetings() const
{
    const qint64 now = Clock::current().nowMs();
    MeetingList list;
    {
        QMutexLocker locker(&state_->cacheLock);
        for (const auto& m : std::as_const(state_->meetings)) {
            if (m->startTime() > now && !m->isEndedAt(now))
                list.append(m);
        }
    }
    sortByStart(list);
    return list;
}

std::shared_ptr<MeetingInfo> MeetingAPIManager::getMeetingWithId(const QString& meetingId) const
{
    QMutexLocker locker(&state_->cacheLock);
    for (const auto& m : std::as_const(state_->meetings)) {
        if (m->meetingId() == meetingId)
            return m;
    }
    return nullptr;
}

std::shared_ptr<MeetingInfo> MeetingAPIManager::getMeetingByRoomId(const QString& roomId) const
{
    QMutexLocker locker(&state_->cacheLock);
    for (const auto& m : std::as_const(state_->meetings)) {
        if (m->roomId() == roomId)
            return m;
    }
    return nullptr;
}

MeetingAPIManager::MeetingList MeetingAPIManager::meetings() const
{
    QMutexLocker locker(&state_->cacheLock);
    return state_->meetings;
}

void MeetingAPIManager::setMeetings(const MeetingList& meetings)
{
    QMutexLocker locker(&state_->cacheLock);
    state_->meetings = meetings;
}

bool MeetingAPIManager::isLoading() const
{
    return state_->isLoading.load();
}

void MeetingAPIManager::setIsLoading(bool loading)
{
    state_->isLoading = loading;
}

bool MeetingAPIManager::isLoadingRefusal(const Error& error)
{
    return error && error->domain == kErrorDomain && error->localizedDescription == busy();
}
