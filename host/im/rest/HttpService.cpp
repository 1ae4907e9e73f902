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

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QThread>
#include <QUrlQuery>
#include <QWidget>
#include <atomic>

namespace {
constexpr qint64 kDefaultTimeoutMs = 10000;

QString convertData(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return ORUToolKits::toJSON(value);
}
}

HttpService::HttpService(const QString& url)
    : url_(url)
{
    https_ = ORUToolKits::isHttps(url);
    initManager(https_);
    Log::info(QStringLiteral("[ORU.HTTP] HttpService已经init了！"));
}

HttpService::~HttpService()
{
    if (manager_)
        manager_->deleteLater();
}

QNetworkAccessManager* HttpService::getManager(bool isHttps)
{
    Q_UNUSED(isHttps) // the https checks are set per request (see requestWithMethod)
    auto* manager = new QNetworkAccessManager;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (manager->thread() != app->thread())
            manager->moveToThread(app->thread());
        else
            manager->setParent(app);
    }
    return manager;
}

void HttpService::initManager(bool isHttps)
{
    if (manager_)
        manager_->deleteLater();
    manager_ = getManager(isHttps);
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
    QPointer<QNetworkAccessManager> manager(manager_);
    DispatchQueue::runOnMain([=] {
        if (method != kMethodPost && method != kMethodGet) {
            if (failure)
                failure(QStringLiteral("unsupported request method %1").arg(method));
            return;
        }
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
        QNetworkRequest request(target);
        request.setTransferTimeout(
            int(Config::instance().integer(QStringLiteral("imrest.timeoutMs"), kDefaultTimeoutMs)));
        if (https) // Qt's default configuration verifies the peer's chain and host name
            request.setSslConfiguration(QSslConfiguration::defaultConfiguration());

        QNetworkReply* reply = nullptr;
        if (method == kMethodPost) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            reply = manager->post(
                request, QJsonDocument(QJsonObject::fromVariantMap(params)).toJson(QJsonDocument::Compact));
        } else {
            reply = manager->get(request);
        }
        if (progress) {
            QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [progress](qint64 sent, qint64 total) {
                if (total > 0)
                    progress(float(double(sent) / double(total)));
            });
        }
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, success, failure] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError) {
                if (failure)
                    failure(reply->errorString());
                return;
            }
            if (status < 200 || status > 299) {
                if (failure)
                    failure(QStringLiteral("HTTP status %1").arg(status));
                return;
            }
            if (success)
                success(reply->readAll());
        });
    });
}
