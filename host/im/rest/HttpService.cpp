#include "im/rest/HttpService.h"

#include "im/base/BasicTool.h"
#include "im/base/ORUToolKits.h"
#include "im/rest/DataFromClient.h"
#include "im/rest/DataFromServer.h"
#include "im/rest/ImTokenSource.h"
#include "im/rest/RestLogRedactor.h"
#include "im/rest/RestUi.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Network.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThread>
#include <QUrlQuery>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace {
constexpr qint64 kDefaultTimeoutMs = 10000;

QString convertData(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return ORUToolKits::toJSON(value);
}

// A reply's body is read kReadPerTurn bytes per turn of the main queue: read
// whole at once, a reply of many megabytes would be copied (and its pages
// touched) in one long turn. `then` hears the whole body, or nothing when the
// reply went away meanwhile (`gone` runs instead).
constexpr qint64 kReadPerTurn = 512 * 1024;

void readInTurns(QPointer<net::Reply> reply, std::shared_ptr<QByteArray> body, std::function<void(QByteArray)> then,
    std::function<void()> gone)
{
    if (!reply) {
        gone();
        return;
    }
    // The whole body is there once the reply finished: room for it is made
    // once, so that growing never copies what was read already.
    if (body->isEmpty())
        body->reserve(reply->bytesAvailable());
    body->append(reply->read(kReadPerTurn));
    if (reply->bytesAvailable() > 0) {
        DispatchQueue::main().async([reply, body = std::move(body), then = std::move(then), gone = std::move(gone)] {
            readInTurns(reply, body, then, gone);
        });
        return;
    }
    reply->deleteLater();
    then(std::exchange(*body, {}));
}
}

// The client instance of a service, made on the main thread by the first
// request and owned by the application, so that it stops at quit.
struct HttpService::Client {
    bool https = false;
    bool made = false;
    QPointer<net::AccessManager> manager;

    ~Client()
    {
        if (manager)
            manager->deleteLater();
    }
    // Null once the one it made is gone (the application ended).
    net::AccessManager* get()
    {
        if (!made) {
            made = true;
            manager = getManager(https);
        }
        return manager;
    }
};

HttpService::HttpService(const QString& url)
    : url_(url)
{
    https_ = ORUToolKits::isHttps(url);
    initManager(https_);
    Log::info(QStringLiteral("[ORU.HTTP] HttpService已经init了！"));
}

HttpService::~HttpService() = default;

net::AccessManager* HttpService::manager() const
{
    return client_->get();
}

net::AccessManager* HttpService::getManager(bool isHttps)
{
    Q_UNUSED(isHttps) // the https checks are set per request (see requestWithMethod)
    return new net::AccessManager(QCoreApplication::instance());
}

void HttpService::initManager(bool isHttps)
{
    client_ = std::make_shared<Client>();
    client_->https = isHttps;
}

QString HttpService::printRestNum(int processorId, int jobDispatchId, int actionId)
{
    return QStringLiteral("%1-%2-%3").arg(processorId).arg(jobDispatchId).arg(actionId);
}

void HttpService::sendObjToServer(int processorId, int jobDispatchId, int actionId, const QVariant& newData,
    Complete complete, QWidget* hudParentView)
{
    sendObjToServer(processorId, jobDispatchId, actionId, newData, QVariant(), nullptr, std::move(complete),
        hudParentView, true, nullptr);
}

void HttpService::sendObjToServer(int processorId, int jobDispatchId, int actionId, const QVariant& newData,
    Progress progress, Complete complete, QWidget* hudParentView)
{
    sendObjToServer(processorId, jobDispatchId, actionId, newData, QVariant(), std::move(progress), std::move(complete),
        hudParentView, true, nullptr);
}

void HttpService::sendObjToServer(int processorId, int jobDispatchId, int actionId, const QVariant& newData,
    const QVariant& oldData, Progress progress, Complete complete, QWidget* hudParentView, bool showLocalErrorAlert,
    LocalError completeForLocalError)
{
    DataFromClient envelope;
    envelope.setProcessorId(processorId);
    envelope.setJobDispatchId(jobDispatchId);
    envelope.setActionId(actionId);
    envelope.setDevice(1);

    const ImCredentials credentials = ImTokenSource::current();
    if (!credentials.token.isEmpty()) {
        envelope.setToken(credentials.token);
    } else {
        envelope.setToken(QStringLiteral(""));
        Log::warn(QStringLiteral("[ORU.HTTP] 警告：localUserInfo.token 为空，uid=%1")
                .arg(credentials.hasUser ? Log::id(credentials.uid) : QStringLiteral("(无用户信息)")));
    }

    QVariantMap body = ORUToolKits::toMutableDictionary(envelope);
    const QString newText = convertData(newData);
    const QString oldText = convertData(oldData);
    if (!newText.isNull())
        body.insert(QStringLiteral("newData"), newText);
    if (!oldText.isNull())
        body.insert(QStringLiteral("oldData"), oldText);

    const QString tag = printRestNum(processorId, jobDispatchId, actionId);
    Log::info(
        QStringLiteral("[ORU.HTTP]【接口%1】发送给服务端的JSON：%2").arg(tag, RestLogRedactor::redactedJson(body)));

    const QPointer<QWidget> hud(hudParentView);
    const bool hadHud = hudParentView != nullptr;
    if (hadHud) {
        DispatchQueue::runOnMain([hud] {
            if (hud)
                RestUi::current().showHud(hud);
        });
    }

    // Whatever path ends the call, the caller hears of it once.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto finish = [done, complete](bool success, const QString& value, RestOutcome outcome) {
        if (done->exchange(true))
            return;
        if (complete)
            complete(success, value, outcome);
    };

    requestWithMethod(
        kMethodPost, body, std::move(progress),
        [finish, hud, hadHud](const QByteArray& reply) { handleReply(reply, finish, hud, hadHud); },
        [finish, hud, hadHud, showLocalErrorAlert, completeForLocalError](const QString& error) {
            if (hadHud && hud)
                RestUi::current().hideHud(hud);
            // text-check: allow (log text, also the error handed to the caller)
            const QString text = QStringLiteral("[ORU.HTTP] HTTP请求失败了：%1").arg(error);
            Log::error(text);
            if (completeForLocalError)
                completeForLocalError(text);
            if (showLocalErrorAlert)
                RestUi::current().showAlert(BasicTool::localizedString(QStringLiteral("general_error")),
                    BasicTool::localizedString(QStringLiteral("http_request_failed")),
                    BasicTool::localizedString(QStringLiteral("general_confirm_btn")));
            finish(false, QString(), RestOutcome::Transport);
        });
}

void HttpService::handleReply(
    const QByteArray& body, const Complete& complete, const QPointer<QWidget>& hud, bool hadHud)
{
    if (hadHud && hud)
        RestUi::current().hideHud(hud);

    if (body.isEmpty()) {
        const QString text
            // text-check: allow (log text, also the error handed to the caller)
            = QStringLiteral("[ORU.HTTP] 【错误】请求成功返回了，但无返回数据，%1").arg(QStringLiteral("(null)"));
        Log::error(text);
        complete(false, text, RestOutcome::Refused);
        return;
    }
    if (body.size() > kParseOnWorkerBytes) {
        DispatchQueue::global().async([body, complete] {
            std::optional<DataFromServer> reply = DataFromServer::fromBody(body);
            DispatchQueue::main().async([reply = std::move(reply), complete] { handleParsedReply(reply, complete); });
        });
        return;
    }
    handleParsedReply(DataFromServer::fromBody(body), complete);
}

void HttpService::handleParsedReply(const std::optional<DataFromServer>& reply, const Complete& complete)
{
    if (!reply) {
        complete(false, QString(), RestOutcome::Refused);
        return;
    }
    const QString& value = reply->returnValue();
    if (reply->success()) {
        Log::info(QStringLiteral("[ORU.HTTP] 【服务端处理成功完成】请求返回了, retValue=%1")
                .arg(RestLogRedactor::summarisedText(value)));
        complete(true, value, RestOutcome::Ok);
        return;
    }
    if (reply->code() == DataFromServer::kTokenInvalidCode) {
        RestUi::current().showAlertAndGotoLogin(BasicTool::localizedString(QStringLiteral("im_relogin_title")),
            BasicTool::localizedString(QStringLiteral("http_token_expired")));
        complete(false, value, RestOutcome::TokenExpired);
        return;
    }
    Log::warn(QStringLiteral("[ORU.HTTP] 【服务端处理完成但出错了】请求返回了, retValue=%1")
            .arg(RestLogRedactor::summarisedText(value)));
    complete(false, value, RestOutcome::Refused);
}

void HttpService::requestWithMethod(
    int method, const QVariantMap& params, Progress progress, Success success, Failure failure)
{
    const QString url = url_;
    const bool https = https_;
    const std::weak_ptr<Client> client = client_;
    DispatchQueue::runOnMain([=] {
        if (method != kMethodPost && method != kMethodGet) {
            if (failure)
                failure(QStringLiteral("unsupported request method %1").arg(method));
            return;
        }
        const std::shared_ptr<Client> held = client.lock();
        net::AccessManager* manager = held ? held->get() : nullptr;
        if (!manager) {
            if (failure)
                failure(QStringLiteral("the HTTP client is gone"));
            return;
        }
        QUrl target(url);
        if (method == kMethodGet) {
            QUrlQuery query(target);
            for (auto it = params.constBegin(); it != params.constEnd(); ++it)
                query.addQueryItem(it.key(), it.value().toString());
            target.setQuery(query);
        }
        net::Request request(target);
        request.setTransferTimeout(
            int(Config::instance().integer(QStringLiteral("imrest.timeoutMs"), kDefaultTimeoutMs)));
        if (https)
            ORUToolKits::setupHttps(&request);

        net::Reply* reply = nullptr;
        if (method == kMethodPost) {
            request.setHeader(net::Header::ContentType, QStringLiteral("application/json"));
            reply = manager->post(
                request, QJsonDocument(QJsonObject::fromVariantMap(params)).toJson(QJsonDocument::Compact));
        } else {
            reply = manager->get(request);
        }
        if (progress) {
            QObject::connect(reply, &net::Reply::uploadProgress, reply, [progress](qint64 sent, qint64 total) {
                if (total > 0)
                    progress(float(double(sent) / double(total)));
            });
        }
        QObject::connect(reply, &net::Reply::finished, reply, [reply, success, failure] {
            const int status = reply->httpStatus();
            if (reply->error() != net::Reply::NoError) {
                reply->deleteLater();
                if (failure)
                    failure(reply->errorString());
                return;
            }
            if (status < 200 || status > 299) {
                reply->deleteLater();
                if (failure)
                    failure(QStringLiteral("HTTP status %1").arg(status));
                return;
            }
            readInTurns(
                reply, std::make_shared<QByteArray>(),
                [success](QByteArray body) {
                    if (success)
                        success(body);
                },
                [failure] {
                    if (failure)
                        failure(QStringLiteral("the HTTP client is gone"));
                });
        });
    });
}
