#include "MeetingApiService.h"

#include "os/Clock.h"
#include "os/Config.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "os/Wakeup.h"
#include "shell/AppStrings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <utility>
#include <vector>

namespace voiceroom {
namespace {

// A request may outlive the service that sent it (the leave a closing room
// sends), but not the application: its client's network thread must be gone
// before Qt tears down what that thread uses. Whatever is still on the way
// when the application goes is cut off as a failure.
std::vector<std::weak_ptr<net::AccessManager>>& clientsInUse()
{
    static std::vector<std::weak_ptr<net::AccessManager>> clients;
    return clients;
}

bool& cutOffRegistered()
{
    static bool registered = false;
    return registered;
}

void cutOffRequestsOnTheWay()
{
    cutOffRegistered() = false;
    // Held here, so that a request's end cannot free its client in the middle
    // of the abort; letting go afterwards joins each client's network thread.
    std::vector<std::shared_ptr<net::AccessManager>> held;
    for (const std::weak_ptr<net::AccessManager>& client : std::exchange(clientsInUse(), {})) {
        if (std::shared_ptr<net::AccessManager> alive = client.lock())
            held.push_back(std::move(alive));
    }
    for (const std::shared_ptr<net::AccessManager>& client : held) {
        const auto replies = client->findChildren<net::Reply*>();
        for (const QPointer<net::Reply> reply : replies) {
            if (reply)
                reply->abort();
        }
    }
}

void trackClient(const std::shared_ptr<net::AccessManager>& client)
{
    if (!cutOffRegistered()) {
        cutOffRegistered() = true;
        qAddPostRoutine(cutOffRequestsOnTheWay);
    }
    std::vector<std::weak_ptr<net::AccessManager>>& clients = clientsInUse();
    std::erase_if(clients, [](const std::weak_ptr<net::AccessManager>& c) { return c.expired(); });
    for (const std::weak_ptr<net::AccessManager>& c : clients) {
        if (c.lock() == client)
            return;
    }
    clients.push_back(client);
}

const QByteArray kGet = QByteArrayLiteral("GET");
const QByteArray kPost = QByteArrayLiteral("POST");
const QByteArray kPut = QByteArrayLiteral("PUT");
const QByteArray kDelete = QByteArrayLiteral("DELETE");

const QString kApiTag = QStringLiteral("【MeetingAPI】");
const QString kRoomTag = QStringLiteral("【VoiceRoom】");

QByteArray compact(const QJsonObject& body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QJsonObject object(std::initializer_list<std::pair<QString, QJsonValue>> entries)
{
    QJsonObject json;
    for (const auto& [key, value] : entries)
        json.insert(key, value);
    return json;
}

bool succeeded(const std::optional<QJsonObject>& reply)
{
    return reply && reply->value(QStringLiteral("success")) == QJsonValue(true);
}

QJsonObject dataOf(const QJsonObject& reply)
{
    return reply.value(QStringLiteral("data")).toObject();
}

std::optional<QString> errorText(const std::optional<QJsonObject>& reply)
{
    if (!reply)
        return std::nullopt;
    const QJsonValue error = reply->value(QStringLiteral("error"));
    if (error.isString() && !error.toString().isEmpty())
        return error.toString();
    return std::nullopt;
}

qint64 dataInteger(const std::optional<QJsonObject>& reply, const char* key, qint64 fallback)
{
    if (!reply)
        return fallback;
    const QJsonValue value = dataOf(*reply).value(QLatin1String(key));
    if (!value.isDouble())
        return fallback;
    return qint64(value.toDouble());
}

} // namespace

MeetingApiService::MeetingApiService(QString baseUrl, QObject* parent)
    : QObject(parent)
    , baseUrl_(baseUrl.isEmpty() ? configuredBaseUrl() : std::move(baseUrl))
{
}

MeetingApiService::~MeetingApiService()
{
    *alive_ = false;
}

QString MeetingApiService::configuredBaseUrl()
{
    return Config::instance().string(
        QStringLiteral("meeting.apiBaseUrl"), QStringLiteral("https://meeting.tolvana.app/api"));
}

QString MeetingApiService::seg(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

net::AccessManager* MeetingApiService::client()
{
    if (!client_) {
        client_ = std::make_shared<net::AccessManager>();
        client_->setTransferTimeout(kTimeoutMs);
        trackClient(client_);
    }
    return client_.get();
}

void MeetingApiService::_resetClient()
{
    if (!client_)
        return;
    const auto replies = client_->findChildren<net::Reply*>();
    for (net::Reply* reply : replies)
        reply->abort();
    client_.reset();
}

void MeetingApiService::dispose()
{
    client_.reset();
}

std::optional<QJsonObject> MeetingApiService::Raw::object() const
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QCoro::Task<MeetingApiService::Raw> MeetingApiService::send(
    QByteArray method, QString path, std::optional<QByteArray> body, int timeoutMs)
{
    client();
    // Requests hold the client, so that dropping it without force lets them finish.
    std::shared_ptr<net::AccessManager> manager = client_;
    net::Request request(QUrl(baseUrl_ + path));
    request.setTransferTimeout(timeoutMs);
    if (body)
        request.setHeader(net::Header::ContentType, QStringLiteral("application/json; charset=utf-8"));
    if (!token_.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
    net::Reply* reply = manager->sendCustomRequest(request, method, body.value_or(QByteArray()));
    Raw raw;
    if (!reply->isFinished() && !co_await untilSignal(reply, &net::Reply::finished)) {
        // Gone unfinished (with its client): a request cut off.
        raw.transportError = true;
        raw.error = QStringLiteral("Operation canceled");
        co_return raw;
    }
    raw.status = reply->httpStatus();
    // An aborted reply (cancelled, or cut off by its time-out) has nothing to read.
    if (reply->error() != net::Reply::OperationCanceledError && reply->error() != net::Reply::TimeoutError)
        raw.body = reply->readAll();
    if (reply->error() != net::Reply::NoError && raw.status == 0) {
        raw.transportError = true;
        raw.handshakeFailed = reply->error() == net::Reply::SslHandshakeFailedError;
        raw.error = reply->errorString();
    }
    reply->deleteLater();
    co_return raw;
}

QCoro::Task<std::optional<QJsonObject>> MeetingApiService::frame(
    QByteArray method, QString path, std::optional<QJsonObject> body, bool retry)
{
    auto alive = alive_;
    const QString label = kApiTag + QString::fromLatin1(method) + QLatin1Char(' ') + path;
    std::optional<QByteArray> bytes;
    if (body)
        bytes = compact(*body);
    const Raw raw = co_await send(method, path, bytes, kTimeoutMs);
    if (raw.handshakeFailed) {
        Log::warn(label + QStringLiteral(" HandshakeException（stale conn），")
            + (retry ? QStringLiteral("已放弃") : QStringLiteral("重试中")) + QStringLiteral("... ") + raw.error);
        if (retry || !*alive)
            co_return std::nullopt;
        _resetClient();
        co_return co_await frame(method, path, body, true);
    }
    if (raw.transportError) {
        Log::warn(label + QStringLiteral(" 失败: ") + raw.error);
        co_return std::nullopt;
    }
    const std::optional<QJsonObject> decoded = raw.object();
    const bool wanted = method == "GET" ? true
        : method == "POST"              ? (raw.status == 200 || raw.status == 201)
                                        : raw.status == 200;
    if (!wanted)
        co_return std::nullopt;
    if (!decoded) {
        // A GET whose failing status carries no object is simply absent.
        if (raw.status == 200 || (method == "POST" && raw.status == 201))
            Log::warn(label + QStringLiteral(" 失败: body is not a JSON object"));
        co_return std::nullopt;
    }
    co_return decoded;
}

QCoro::Task<std::optional<QJsonObject>> MeetingApiService::_get(QString path, bool retry)
{
    co_return co_await frame(kGet, std::move(path), std::nullopt, retry);
}

QCoro::Task<std::optional<QJsonObject>> MeetingApiService::_post(QString path, QJsonObject body, bool retry)
{
    co_return co_await frame(kPost, std::move(path), std::move(body), retry);
}

QCoro::Task<std::optional<QJsonObject>> MeetingApiService::_delete(QString path, bool retry)
{
    co_return co_await frame(kDelete, std::move(path), std::nullopt, retry);
}

QCoro::Task<SnapshotResult> MeetingApiService::getVoiceRoomSnapshot(QString meetingId, QString userId)
{
    const std::optional<QJsonObject> reply = co_await _get(
        QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/snapshot?user_id=") + seg(userId));
    SnapshotResult result;
    if (!succeeded(reply) || !reply->contains(QStringLiteral("data")) || reply->value(QStringLiteral("data")).isNull())
        co_return result;
    const QJsonValue data = reply->value(QStringLiteral("data"));
    if (!data.isObject()) {
        result.error = QStringLiteral("\"data\" is not an object");
        co_return result;
    }
    result.snapshot = VoiceRoomSnapshot::fromJson(data.toObject(), &result.error);
    co_return result;
}

QCoro::Task<void> MeetingApiService::joinAsListener(QString meetingId, QString userId, QString avatar, QString nickname)
{
    const QJsonObject requestBody = object({ { QStringLiteral("user_id"), userId },
        { QStringLiteral("nickname"), nickname }, { QStringLiteral("avatar"), avatar } });
    const Raw raw
        = co_await send(kPost, QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/listener/join"),
            compact(requestBody), kTimeoutMs);
    if (raw.transportError)
        Log::warn(kRoomTag + QStringLiteral("joinAsListener 失败: ") + raw.error);
}

QCoro::Task<void> MeetingApiService::leaveAsListener(QString meetingId, QString userId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("user_id"), userId } });
    const Raw raw
        = co_await send(kDelete, QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/listener/leave"),
            compact(requestBody), kTimeoutMs);
    if (raw.transportError)
        Log::warn(kRoomTag + QStringLiteral("leaveAsListener 失败: ") + raw.error);
}

QCoro::Task<bool> MeetingApiService::flagCall(QByteArray method, QString path, QJsonObject body, QString operation)
{
    const Raw raw = co_await send(method, path, compact(body), kTimeoutMs);
    if (raw.transportError) {
        Log::warn(kRoomTag + operation + QStringLiteral(" 失败: ") + raw.error);
        co_return false;
    }
    co_return raw.status == 200 && succeeded(raw.object());
}

QCoro::Task<bool> MeetingApiService::leaveSeat(QString meetingId, QString seatUserId, QString operatorId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("operator_id"), operatorId } });
    co_return co_await flagCall(kDelete,
        QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/seat/") + seg(seatUserId), requestBody,
        QStringLiteral("leaveSeat"));
}

QCoro::Task<bool> MeetingApiService::muteSeat(QString meetingId, QString seatUserId, QString operatorId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("operator_id"), operatorId } });
    co_return co_await flagCall(kPut,
        QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/seat/") + seg(seatUserId)
            + QStringLiteral("/mute"),
        requestBody, QStringLiteral("muteSeat"));
}

QCoro::Task<bool> MeetingApiService::unmuteSeat(QString meetingId, QString seatUserId, QString operatorId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("operator_id"), operatorId } });
    co_return co_await flagCall(kPut,
        QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/seat/") + seg(seatUserId)
            + QStringLiteral("/unmute"),
        requestBody, QStringLiteral("unmuteSeat"));
}

QCoro::Task<void> MeetingApiService::reportDominantSpeaker(QString meetingId, QString userId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("userId"), userId } });
    const Raw raw
        = co_await send(kPost, QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/dominant-speaker"),
            compact(requestBody), kTimeoutMs);
    if (raw.transportError)
        Log::warn(kRoomTag + QStringLiteral("reportDominantSpeaker 失败（忽略）: ") + raw.error);
}

QCoro::Task<bool> MeetingApiService::stopStream(QString meetingId, QString hostId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("host_id"), hostId } });
    const auto reply
        = co_await _post(QStringLiteral("/meetings/") + seg(meetingId) + QStringLiteral("/stream/stop"), requestBody);
    co_return succeeded(reply);
}

QCoro::Task<std::optional<UserCoinWalletInfo>> MeetingApiService::fetchUserCoins(QString userId)
{
    const Raw raw
        = co_await send(kGet, QStringLiteral("/voice-rooms/coins/") + seg(userId), std::nullopt, kShortTimeoutMs);
    if (raw.transportError) {
        Log::warn(kRoomTag + QStringLiteral("fetchUserCoins 失败: ") + raw.error);
        co_return std::nullopt;
    }
    if (raw.status != 200)
        co_return std::nullopt;
    const std::optional<QJsonObject> reply = raw.object();
    if (!reply) {
        Log::warn(kRoomTag + QStringLiteral("fetchUserCoins 失败: body is not a JSON object"));
        co_return std::nullopt;
    }
    if (!succeeded(reply))
        co_return std::nullopt;
    const QJsonValue data = reply->value(QStringLiteral("data"));
    if (!data.isUndefined() && !data.isNull() && !data.isObject()) {
        Log::warn(kRoomTag + QStringLiteral("fetchUserCoins 失败: \"data\" is not a map"));
        co_return std::nullopt;
    }
    QString error;
    std::optional<UserCoinWalletInfo> wallet = UserCoinWalletInfo::fromJson(data.toObject(), &error);
    if (!wallet)
        Log::warn(kRoomTag + QStringLiteral("fetchUserCoins 失败: ") + error);
    co_return wallet;
}

QCoro::Task<std::optional<QList<MeetingInfo>>> MeetingApiService::fetchMeetings(QString userId)
{
    const QString path
        = userId.trimmed().isEmpty() ? QStringLiteral("/meetings") : QStringLiteral("/meetings?user_id=") + seg(userId);
    const auto reply = co_await _get(path);
    if (!succeeded(reply))
        co_return std::nullopt;
    QList<MeetingInfo> meetings;
    for (const QJsonValue& element : reply->value(QStringLiteral("data")).toArray()) {
        if (std::optional<MeetingInfo> meeting = MeetingInfo::fromJson(element.toObject()))
            meetings.append(*meeting);
    }
    co_return meetings;
}

QCoro::Task<MeetingFetchResult> MeetingApiService::fetchMeetingDetail(QString meetingId)
{
    const auto reply = co_await _get(QStringLiteral("/meetings/") + seg(meetingId));
    MeetingFetchResult result;
    if (!reply) {
        result.networkError = true;
        co_return result;
    }
    const QJsonValue data = reply->value(QStringLiteral("data"));
    if (succeeded(reply) && data.isObject())
        result.data = MeetingInfo::fromJson(data.toObject());
    co_return result;
}

QCoro::Task<bool> MeetingApiService::deleteMeeting(QString meetingId, QString hostId)
{
    co_return succeeded(
        co_await _delete(QStringLiteral("/meetings/") + seg(meetingId) + QStringLiteral("?host_id=") + seg(hostId)));
}

QCoro::Task<bool> MeetingApiService::joinMeeting(QString avatar, QString nickname, QString roomId, QString userId)
{
    const QJsonObject requestBody
        = object({ { QStringLiteral("room_id"), roomId }, { QStringLiteral("user_id"), userId },
            { QStringLiteral("nickname"), nickname }, { QStringLiteral("avatar"), avatar } });
    co_return succeeded(co_await _post(QStringLiteral("/participants/join"), requestBody));
}

QCoro::Task<bool> MeetingApiService::joinMeeting(
    QString avatar, QString nickname, QString roomId, QString userId, std::optional<QString> password)
{
    QJsonObject requestBody = object({ { QStringLiteral("room_id"), roomId }, { QStringLiteral("user_id"), userId },
        { QStringLiteral("nickname"), nickname }, { QStringLiteral("avatar"), avatar } });
    if (password)
        requestBody.insert(QStringLiteral("password"), *password);
    co_return succeeded(co_await _post(QStringLiteral("/participants/join"), requestBody));
}

QCoro::Task<MeetingApiService::PasswordCheck> MeetingApiService::checkMeetingPassword(
    QString meetingId, QString userId, QString password)
{
    const QString path = QStringLiteral("/meetings/") + seg(meetingId) + QStringLiteral("/verify-password");
    const QJsonObject requestBody
        = object({ { QStringLiteral("user_id"), userId }, { QStringLiteral("password"), password } });
    const Raw raw = co_await send("POST", path, compact(requestBody), kTimeoutMs);
    if (raw.transportError) {
        Log::warn(kApiTag + QStringLiteral("POST ") + path + QStringLiteral(" 失败: ") + raw.error);
        co_return PasswordCheck::failed;
    }
    if (raw.status == 401 || raw.status == 403)
        co_return PasswordCheck::refused;
    const std::optional<QJsonObject> answer = raw.object();
    if (raw.status != 200 || !answer) {
        Log::warn(kApiTag + QStringLiteral("POST ") + path + QStringLiteral(" 失败: status %1").arg(raw.status));
        co_return PasswordCheck::failed;
    }
    co_return succeeded(answer) ? PasswordCheck::accepted : PasswordCheck::refused;
}

QCoro::Task<std::optional<QList<RecordingItem>>> MeetingApiService::fetchRecordings(QString roomId)
{
    const auto reply
        = co_await _get(QStringLiteral("/recordings?room_id=") + seg(roomId) + QStringLiteral("&limit=20"));
    if (!succeeded(reply))
        co_return std::nullopt;
    QList<RecordingItem> items;
    for (const QJsonValue& element : reply->value(QStringLiteral("data")).toArray())
        items.append(RecordingItem::fromJson(element.toObject()));
    co_return items;
}

QCoro::Task<std::optional<StreamStatus>> MeetingApiService::getStreamStatus(QString meetingId)
{
    const auto reply = co_await _get(QStringLiteral("/meetings/") + seg(meetingId) + QStringLiteral("/stream/status"));
    if (!succeeded(reply))
        co_return std::nullopt;
    co_return StreamStatus { dataOf(*reply).value(QStringLiteral("is_live")) == QJsonValue(true) };
}

QCoro::Task<bool> MeetingApiService::requestSeat(QString meetingId, QString userId, QString nickname, QString avatar)
{
    const QJsonObject requestBody = object({ { QStringLiteral("user_id"), userId },
        { QStringLiteral("nickname"), nickname }, { QStringLiteral("avatar"), avatar } });
    co_return succeeded(co_await _post(
        QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/seat/request"), requestBody));
}

QCoro::Task<bool> MeetingApiService::cancelSeatRequest(QString meetingId, QString userId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("user_id"), userId } });
    co_return co_await flagCall(kDelete,
        QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/seat/request"), requestBody,
        QStringLiteral("cancelSeatRequest"));
}

QCoro::Task<bool> MeetingApiService::approveSeatRequest(QString meetingId, QString hostId, QString userId)
{
    const QJsonObject requestBody
        = object({ { QStringLiteral("host_id"), hostId }, { QStringLiteral("user_id"), userId } });
    co_return succeeded(co_await _post(
        QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/seat/approve"), requestBody));
}

QCoro::Task<bool> MeetingApiService::rejectSeatRequest(QString meetingId, QString hostId, QString userId)
{
    const QJsonObject requestBody
        = object({ { QStringLiteral("host_id"), hostId }, { QStringLiteral("user_id"), userId } });
    co_return succeeded(
        co_await _post(QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/seat/reject"), requestBody));
}

QCoro::Task<bool> MeetingApiService::heartbeatSeat(QString meetingId, QString userId)
{
    const Raw raw = co_await send(kPost,
        QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/seat/") + seg(userId)
            + QStringLiteral("/heartbeat"),
        QByteArray("{}"), kTimeoutMs);
    if (raw.transportError) {
        // An unreachable server must not take the seat away.
        Log::warn(kRoomTag + QStringLiteral("heartbeatSeat 失败: ") + raw.error);
        co_return true;
    }
    co_return raw.status == 200 && succeeded(raw.object());
}

QCoro::Task<std::optional<ConferaSyncResult>> MeetingApiService::syncConferaState(
    QString meetingId, QString hostId, QJsonArray participants)
{
    const QJsonObject requestBody
        = object({ { QStringLiteral("host_id"), hostId }, { QStringLiteral("participants"), participants } });
    const Raw raw
        = co_await send(kPost, QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/confera-sync"),
            compact(requestBody), kTimeoutMs);
    const std::optional<QJsonObject> reply = raw.object();
    if (raw.transportError || raw.status != 200 || !succeeded(reply)
        || !reply->value(QStringLiteral("data")).isObject()) {
        Log::warn(kRoomTag + QStringLiteral("syncConferaState 失败: ")
            + (raw.transportError ? raw.error : QString::number(raw.status)));
        co_return std::nullopt;
    }
    ConferaSyncResult result;
    const QJsonObject data = dataOf(*reply);
    for (const QJsonValue& id : data.value(QStringLiteral("removed")).toArray())
        result.removed.append(JsonRead::text(id).value_or(QString()));
    for (const QJsonValue& id : data.value(QStringLiteral("intruders")).toArray())
        result.intruders.append(JsonRead::text(id).value_or(QString()));
    co_return result;
}

QCoro::Task<void> MeetingApiService::reportAudioLevels(QString meetingId, QJsonArray levels)
{
    if (levels.isEmpty())
        co_return;
    const QJsonObject requestBody = object({ { QStringLiteral("levels"), levels } });
    co_await send(kPost, QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/audio-levels"),
        compact(requestBody), kTimeoutMs);
}

QCoro::Task<std::optional<MeetingError>> MeetingApiService::sendVoiceRoomMessage(
    QString meetingId, QString userId, QString nickname, QString avatar, QString content)
{
    const QJsonObject requestBody
        = object({ { QStringLiteral("user_id"), userId }, { QStringLiteral("nickname"), nickname },
            { QStringLiteral("avatar"), avatar }, { QStringLiteral("content"), content } });
    const Raw raw = co_await send(kPost, QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/messages"),
        compact(requestBody), kShortTimeoutMs);
    if (raw.transportError)
        co_return MeetingError { raw.error };
    if (raw.status == 200 || raw.status == 201)
        co_return std::nullopt;
    co_return MeetingError {
        errorText(raw.object()).value_or(shell::S().text(QStringLiteral("voiceroom.sendFailed")))
    };
}

QCoro::Task<bool> MeetingApiService::clearVoiceRoomMessages(QString meetingId, QString hostId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("host_id"), hostId } });
    co_return co_await flagCall(kDelete, QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/messages"),
        requestBody, QStringLiteral("clearVoiceRoomMessages"));
}

QCoro::Task<bool> MeetingApiService::setVoiceRoomChatMuted(QString meetingId, QString hostId, bool muted)
{
    const QJsonObject requestBody
        = object({ { QStringLiteral("host_id"), hostId }, { QStringLiteral("muted"), muted } });
    co_return co_await flagCall(kPut,
        QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/chat-permission"), requestBody,
        QStringLiteral("setVoiceRoomChatMuted"));
}

QCoro::Task<ClaimDailyCoinsResult> MeetingApiService::claimDailyCoins(QString userId)
{
    const Raw raw
        = co_await send(kPost, QStringLiteral("/voice-rooms/coins/") + seg(userId) + QStringLiteral("/claim-daily"),
            std::nullopt, kShortTimeoutMs);
    ClaimDailyCoinsResult result;
    if (raw.transportError) {
        Log::warn(kRoomTag + QStringLiteral("claimDailyCoins 失败: ") + raw.error);
        result.error = raw.error;
        co_return result;
    }
    const std::optional<QJsonObject> reply = raw.object();
    if (raw.status == 200 && succeeded(reply)) {
        result.success = true;
        result.coins = dataInteger(reply, "coins", -1);
    } else if (raw.status == 409) {
        result.alreadyClaimed = true;
        result.coins = dataInteger(reply, "coins", -1);
        result.error = errorText(reply).value_or(shell::S().text(QStringLiteral("voiceroom.claimedToday")));
    } else {
        result.error = errorText(reply).value_or(shell::S().text(QStringLiteral("voiceroom.claimFailed")));
    }
    co_return result;
}

QCoro::Task<VoiceRoomGiftSendResult> MeetingApiService::sendVoiceRoomGift(GiftRequest gift)
{
    QJsonObject body
        = object({ { QStringLiteral("user_id"), gift.userId }, { QStringLiteral("nickname"), gift.nickname },
            { QStringLiteral("avatar"), gift.avatar }, { QStringLiteral("gift_id"), gift.giftId },
            { QStringLiteral("gift_name"), gift.giftName }, { QStringLiteral("count"), gift.count } });
    if (!gift.receiverId.isEmpty())
        body.insert(QStringLiteral("receiver_id"), gift.receiverId);
    if (!gift.receiverNickname.isEmpty())
        body.insert(QStringLiteral("receiver_nickname"), gift.receiverNickname);
    const Raw raw
        = co_await send(kPost, QStringLiteral("/voice-rooms/") + seg(gift.meetingId) + QStringLiteral("/gifts"),
            compact(body), kShortTimeoutMs);
    VoiceRoomGiftSendResult result;
    const std::optional<QJsonObject> reply = raw.object();
    if (!raw.transportError && raw.status == 200 && succeeded(reply)) {
        result.success = true;
        result.coins = dataInteger(reply, "coins", -1);
        co_return result;
    }
    if (!raw.transportError && raw.status == 402) {
        result.insufficientCoins = true;
        result.coins = dataInteger(reply, "coins", -1);
        result.required = dataInteger(reply, "required", 0);
        result.error = errorText(reply).value_or(shell::S().text(QStringLiteral("voiceroom.insufficientCoins")));
    } else {
        result.unanswered = raw.transportError;
        result.error = raw.transportError
            ? raw.error
            : errorText(reply).value_or(shell::S().text(QStringLiteral("voiceroom.giftFailed")));
    }
    Log::warn(kRoomTag + QStringLiteral("sendGift 失败: ") + *result.error);
    co_return result;
}

QCoro::Task<std::optional<MeetingInfo>> MeetingApiService::createMeeting(CreateMeetingRequest meeting)
{
    QJsonObject body = object({ { QStringLiteral("name"), meeting.name },
        { QStringLiteral("description"), meeting.description.value_or(QString()) },
        { QStringLiteral("host_id"), meeting.hostId }, { QStringLiteral("host_name"), meeting.hostName },
        { QStringLiteral("host_avatar"), meeting.hostAvatar }, { QStringLiteral("start_time"), meeting.startTime },
        { QStringLiteral("duration"), meeting.duration }, { QStringLiteral("require_password"), false },
        { QStringLiteral("password"), QString() }, { QStringLiteral("show_to_public"), meeting.showToPublic },
        { QStringLiteral("meeting_type"), meeting.meetingType } });
    if (!meeting.showToPublic && !meeting.invitees.isEmpty())
        body.insert(QStringLiteral("invitees"), meeting.invitees);
    const auto reply = co_await _post(QStringLiteral("/meetings"), body);
    if (!succeeded(reply) || !reply->value(QStringLiteral("data")).isObject())
        co_return std::nullopt;
    co_return MeetingInfo::fromJson(dataOf(*reply));
}

QCoro::Task<std::optional<MeetingInfo>> MeetingApiService::quickCreateMeeting(
    QString hostAvatar, QString hostId, QString hostName)
{
    CreateMeetingRequest meeting;
    // text-check: allow (the room's name stored on the server and shown to every member)
    meeting.name = hostName + QStringLiteral("的会议");
    meeting.duration = 60;
    meeting.hostId = hostId;
    meeting.hostName = hostName;
    meeting.hostAvatar = hostAvatar;
    meeting.startTime = Clock::current().nowMs();
    meeting.showToPublic = false;
    co_return co_await createMeeting(std::move(meeting));
}

QCoro::Task<MeetingApiService::StreamStartResult> MeetingApiService::startStream(QString meetingId, QString hostId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("host_id"), hostId } });
    const Raw raw = co_await send(kPost,
        QStringLiteral("/meetings/") + seg(meetingId) + QStringLiteral("/stream/start"), compact(requestBody), 0);
    StreamStartResult result;
    if (raw.transportError) {
        Log::warn(kApiTag + QStringLiteral("startStream 失败: ") + raw.error);
        result.error = raw.error;
        co_return result;
    }
    // A started stream's reply carries its push address with the stream key:
    // only a refusal's body is logged.
    const std::optional<QJsonObject> reply = raw.object();
    const bool started = raw.status == 200 && succeeded(reply);
    Log::info(kApiTag + QStringLiteral("startStream HTTP ") + QString::number(raw.status)
        + (started ? QString() : QStringLiteral(": ") + QString::fromUtf8(raw.body)));
    if (started) {
        result.info = StreamInfo::fromJson(dataOf(*reply));
        Log::info(kApiTag + QStringLiteral("startStream hls_play_url=") + result.info->hlsPlayUrl);
        co_return result;
    }
    result.error
        = errorText(reply).value_or(shell::S().text(QStringLiteral("voiceroom.serverErrorHttp")).arg(raw.status));
    co_return result;
}

QCoro::Task<bool> MeetingApiService::updateVoiceRoomBackground(
    QString meetingId, QString hostId, std::optional<QString> bgColor, std::optional<QString> bgImage)
{
    QJsonObject requestBody = object({ { QStringLiteral("host_id"), hostId } });
    if (bgColor)
        requestBody.insert(QStringLiteral("bg_color"), *bgColor);
    requestBody.insert(QStringLiteral("bg_image"), bgImage ? QJsonValue(*bgImage) : QJsonValue(QJsonValue::Null));
    co_return co_await flagCall(kPut, QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/background"),
        requestBody, QStringLiteral("updateVoiceRoomBackground"));
}

QCoro::Task<std::optional<QString>> MeetingApiService::uploadVoiceRoomBgImage(QString filePath)
{
    const std::optional<MeetingUploadedMedia> media = co_await uploadMeetingMedia(std::move(filePath));
    if (!media)
        co_return std::nullopt;
    co_return media->url;
}

QString MeetingApiService::_guessUploadMimeType(const QString& fileName)
{
    static const std::pair<const char*, const char*> kTypes[] = {
        { ".mp3", "audio/mpeg" },
        { ".m4a", "audio/x-m4a" },
        { ".aac", "audio/aac" },
        { ".wav", "audio/wav" },
        { ".ogg", "audio/ogg" },
        { ".mp4", "video/mp4" },
        { ".mov", "video/quicktime" },
        { ".m4v", "video/x-m4v" },
        { ".webm", "video/webm" },
        { ".jpg", "image/jpeg" },
        { ".jpeg", "image/jpeg" },
        { ".png", "image/png" },
        { ".webp", "image/webp" },
        { ".gif", "image/gif" },
    };
    const QString lower = fileName.toLower();
    for (const auto& [ending, type] : kTypes) {
        if (lower.endsWith(QLatin1String(ending)))
            return QLatin1String(type);
    }
    return QStringLiteral("application/octet-stream");
}

QCoro::Task<std::optional<MeetingUploadedMedia>> MeetingApiService::uploadMeetingMedia(QString filePath)
{
    QString fileName = QFileInfo(filePath).fileName();
    if (fileName.isEmpty())
        fileName = QStringLiteral("media_") + QString::number(Clock::current().nowMs());
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::warn(kApiTag + QStringLiteral("uploadMeetingMedia 失败: ") + file.errorString());
        co_return std::nullopt;
    }
    // A quote or line break in the name would end the part's header early.
    QString headerName = fileName;
    headerName.replace(u'"', u'_').replace(u'\r', u'_').replace(u'\n', u'_');
    net::HttpPart part;
    part.setHeader(net::Header::ContentDisposition,
        QByteArray("form-data; name=\"file\"; filename=\"") + headerName.toUtf8() + '"');
    part.setHeader(net::Header::ContentType, _guessUploadMimeType(fileName).toUtf8());
    part.setHeader(net::Header::ContentLength, file.size());
    // Streamed from disk while it is sent.
    part.setBodyFile(filePath);
    file.close();

    client();
    std::shared_ptr<net::AccessManager> manager = client_;
    net::Request request(QUrl(baseUrl_ + QStringLiteral("/meeting/upload-media")));
    if (!token_.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
    net::Reply* reply = manager->post(request, net::MultiPart { part });
    if (!reply->isFinished() && !co_await untilSignal(reply, &net::Reply::finished)) {
        Log::warn(kApiTag + QStringLiteral("uploadMeetingMedia 失败: Operation canceled"));
        co_return std::nullopt;
    }
    const int status = reply->httpStatus();
    const QByteArray body = reply->readAll();
    const QString error = reply->errorString();
    const bool transportError = reply->error() != net::Reply::NoError && status == 0;
    reply->deleteLater();
    if (transportError) {
        Log::warn(kApiTag + QStringLiteral("uploadMeetingMedia 失败: ") + error);
        co_return std::nullopt;
    }
    Log::info(kApiTag + QStringLiteral("uploadMeetingMedia HTTP ") + QString::number(status) + QStringLiteral(": ")
        + QString::fromUtf8(body));
    Raw raw;
    raw.body = body;
    const std::optional<QJsonObject> answer = raw.object();
    if ((status != 200 && status != 201) || !succeeded(answer))
        co_return std::nullopt;
    co_return MeetingUploadedMedia::fromJson(*answer);
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> MeetingApiService::bgmCall(
    QString meetingId, QString action, QJsonObject body)
{
    const QString path = QStringLiteral("/voice-rooms/") + seg(meetingId) + QStringLiteral("/bgm/") + action;
    std::optional<QJsonObject> reply;
    if (action == QLatin1String("status"))
        reply = co_await _get(path);
    else
        reply = co_await _post(path, body);
    if (!succeeded(reply) || !reply->value(QStringLiteral("data")).isObject())
        co_return std::nullopt;
    co_return VoiceRoomBgmStatus::fromJson(dataOf(*reply));
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> MeetingApiService::startVoiceRoomBgm(
    QString hostId, QString meetingId, std::optional<QString> title, QString url, double volume)
{
    const QJsonObject requestBody = object({ { QStringLiteral("host_id"), hostId }, { QStringLiteral("url"), url },
        { QStringLiteral("title"), title.value_or(QString()) }, { QStringLiteral("volume"), volume } });
    co_return co_await bgmCall(meetingId, QStringLiteral("start"), requestBody);
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> MeetingApiService::pauseVoiceRoomBgm(QString meetingId, QString hostId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("host_id"), hostId } });
    co_return co_await bgmCall(meetingId, QStringLiteral("pause"), requestBody);
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> MeetingApiService::resumeVoiceRoomBgm(QString meetingId, QString hostId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("host_id"), hostId } });
    co_return co_await bgmCall(meetingId, QStringLiteral("resume"), requestBody);
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> MeetingApiService::stopVoiceRoomBgm(QString meetingId, QString hostId)
{
    const QJsonObject requestBody = object({ { QStringLiteral("host_id"), hostId } });
    co_return co_await bgmCall(meetingId, QStringLiteral("stop"), requestBody);
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> MeetingApiService::seekVoiceRoomBgm(
    QString hostId, QString meetingId, double positionSeconds)
{
    const QJsonObject requestBody
        = object({ { QStringLiteral("host_id"), hostId }, { QStringLiteral("position_seconds"), positionSeconds } });
    co_return co_await bgmCall(meetingId, QStringLiteral("seek"), requestBody);
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> MeetingApiService::updateVoiceRoomBgmVolume(
    QString hostId, QString meetingId, double volume)
{
    const QJsonObject requestBody
        = object({ { QStringLiteral("host_id"), hostId }, { QStringLiteral("volume"), volume } });
    co_return co_await bgmCall(meetingId, QStringLiteral("volume"), requestBody);
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> MeetingApiService::getVoiceRoomBgmStatus(QString meetingId)
{
    co_return co_await bgmCall(meetingId, QStringLiteral("status"), QJsonObject());
}

QCoro::Task<std::optional<RechargeConfig>> MeetingApiService::fetchRechargeConfig()
{
    const Raw raw = co_await send(kGet, QStringLiteral("/voice-rooms/recharge-config"), std::nullopt, kShortTimeoutMs);
    if (raw.transportError) {
        Log::warn(kRoomTag + QStringLiteral("fetchRechargeConfig 失败: ") + raw.error);
        co_return std::nullopt;
    }
    const std::optional<QJsonObject> reply = raw.object();
    if (raw.status != 200 || !succeeded(reply))
        co_return std::nullopt;
    co_return RechargeConfig::fromJson(*reply);
}

} // namespace voiceroom
