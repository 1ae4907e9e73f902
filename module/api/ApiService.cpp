#include "ApiService.h"

#include "HostCall.h"
#include "JsonHttp.h"
#include "Jwt.h"

#include "os/Clock.h"
#include "os/Config.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace shellapi {
namespace {

const QString kTag = QStringLiteral("【ApiService】");
const QString kTokenTag = QStringLiteral("【Token】");
const char* const kSingletonKey = "shell.api.ApiService";

veneer::EngineContext* requireContext()
{
    veneer::EngineContext* context = veneer::EngineContext::current();
    Q_ASSERT_X(context, "ApiService", "used outside an engine");
    return context;
}

QStringList readChannels()
{
    return { QStringLiteral("com.oru.chat/mall"), QStringLiteral("com.oru.chat/mine"), QStringLiteral("com.oru.chat/ubo"),
             QStringLiteral("com.oru.chat/finance") };
}

QStringList refreshChannels()
{
    return { QStringLiteral("com.oru.chat/finance"), QStringLiteral("com.oru.chat/mine"), QStringLiteral("com.oru.chat/mall"),
             QStringLiteral("com.oru.chat/ubo") };
}

} // namespace

ApiService::ApiService()
    : context_(requireContext())
    , http_(std::make_unique<QNetworkAccessManager>())
    , baseUrl_(Config::instance().string(QStringLiteral("shop.apiBaseUrl")))
    , timeoutMs_(int(Config::instance().integer(QStringLiteral("shop.timeoutMs"), 30000)))
{
    while (baseUrl_.endsWith(QLatin1Char('/')))
        baseUrl_.chop(1);
}

ApiService::~ApiService()
{
    *alive_ = false;
}

ApiService& ApiService::instance()
{
    return requireContext()->singleton<ApiService>(kSingletonKey);
}

void ApiService::setToken(const QString& token)
{
    token_ = token;
    Log::info(kTag + QStringLiteral("Token已设置: 长度%1").arg(token.size()));
}

void ApiService::setRefreshToken(const QString& token)
{
    Log::info(kTag + QStringLiteral("RefreshToken已设置: 长度%1").arg(token.size()));
}

bool ApiService::isAmount(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,15}(\\.\\d{1,18})?$"));
    if (!pattern.match(text).hasMatch())
        return false;
    for (const QChar c : text) {
        if (c != QLatin1Char('0') && c != QLatin1Char('.'))
            return true;
    }
    return false;
}

QCoro::Task<QString> ApiService::firstAnswer(QString method, QStringList channels, bool* failed)
{
    auto alive = alive_;
    bool anyFailure = false;
    for (const QString& name : channels) {
        if (!*alive)
            co_return QString();
        const veneer::MethodResponse response = co_await callHost(veneer::MethodChannel(context_->messenger(), name), method);
        if (!response.isSuccess()) {
            anyFailure = true;
            continue;
        }
        if (response.value.typeId() == QMetaType::QString && !response.value.toString().isEmpty())
            co_return response.value.toString();
    }
    if (failed)
        *failed = anyFailure;
    co_return QString();
}

QCoro::Task<QString> ApiService::_getAuthTokenFromNative(bool* failed)
{
    return firstAnswer(QStringLiteral("getAuthToken"), readChannels(), failed);
}

QCoro::Task<QString> ApiService::_refreshAuthTokenFromNative(bool* failed)
{
    return firstAnswer(QStringLiteral("refreshAuthToken"), refreshChannels(), failed);
}

QCoro::Task<void> ApiService::initTokenFromNative()
{
    auto alive = alive_;
    const QString token = co_await _getAuthTokenFromNative();
    if (!*alive)
        co_return;
    if (!token.isEmpty()) {
        token_ = token;
        Log::info(kTag + QStringLiteral("从原生获取 Token 成功，长度: %1").arg(token.size()));
    } else {
        Log::info(kTag + QStringLiteral("从原生获取 Token 为空"));
    }
    const QString refresh = co_await firstAnswer(QStringLiteral("getRefreshToken"), readChannels());
    if (*alive && !refresh.isEmpty())
        Log::info(kTag + QStringLiteral("从原生获取 RefreshToken 成功，长度: %1").arg(refresh.size()));
}

QCoro::Task<void> ApiService::_ensureTokenFresh()
{
    auto alive = alive_;
    if (token_.isEmpty())
        co_return;
    const auto exp = Jwt::expirySeconds(token_);
    if (!exp)
        co_return;
    const qint64 remainingMs = *exp * 1000 - Clock::current().nowMs();
    const qint64 minutes = remainingMs / 60'000; // toward zero
    if (minutes >= 5)
        co_return;
    Log::info(kTag + QStringLiteral("Token 剩余 %1秒，从 native 同步最新 Token...").arg(remainingMs / 1000));
    bool failed = false;
    const QString fromHost = co_await _getAuthTokenFromNative(&failed);
    if (!*alive)
        co_return;
    if (!fromHost.isEmpty() && fromHost != token_) {
        token_ = fromHost;
        Log::info(kTag + QStringLiteral("同步到更新的 Token，长度: %1").arg(fromHost.size()));
        co_return;
    }
    if (fromHost.isEmpty() && failed)
        Log::warn(kTag + QStringLiteral("同步 Token 失败: 没有可用的通道"));
    if (minutes < 2) {
        Log::info(kTag + QStringLiteral("Token 即将过期（<2分钟），触发 finance channel 刷新..."));
        const QString renewed = co_await _refreshAuthTokenFromNative();
        if (!*alive)
            co_return;
        if (!renewed.isEmpty()) {
            token_ = renewed;
            Log::info(kTag + QStringLiteral("通过 finance channel 刷新成功"));
        } else {
            Log::warn(kTag + QStringLiteral("finance channel 刷新失败: 没有新的 Token"));
        }
    }
}

QCoro::Task<ApiReply> ApiService::createTolvanaPayment(QString orderId, QString amount, QString currency)
{
    if (!isAmount(amount)) {
        Log::warn(kTag + QStringLiteral("支付金额无效"));
        co_return ApiReply::failure(0, QStringLiteral("the amount is not a positive decimal"));
    }
    // The amount goes out as a JSON number written digit for digit, never through a double.
    QJsonObject fields { { QStringLiteral("orderId"), orderId } };
    if (!currency.isEmpty())
        fields.insert(QStringLiteral("currency"), currency);
    fields.insert(QStringLiteral("description"), QStringLiteral("商城订单支付"));
    QByteArray body = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    body.insert(1, "\"amount\":" + amount.toLatin1() + ',');
    Request request { "POST", QStringLiteral("/payment/tolvana/create"), {}, body, {}, false };
    co_return co_await send(std::move(request));
}

QCoro::Task<ApiReply> ApiService::queryTolvanaPayment(QString orderId, std::optional<QString> tradeNo)
{
    Request request { "GET", QStringLiteral("/payment/tolvana/query"), {}, {}, {}, false };
    if (tradeNo && !tradeNo->isEmpty())
        request.query.append({ QStringLiteral("tradeNo"), *tradeNo });
    if (!orderId.isEmpty())
        request.query.append({ QStringLiteral("orderId"), orderId });
    co_return co_await send(std::move(request));
}

QCoro::Task<ApiReply> ApiService::send(Request request)
{
    auto alive = alive_;
    const ApiReply first = co_await attempt(&request);
    if (!*alive || first.ok || (first.status != 401 && first.status != 403))
        co_return first;
    if (request.isRetry) {
        Log::warn(kTokenTag + QStringLiteral("重试请求仍然认证失败，不再刷新"));
        co_return first;
    }
    Log::info(kTokenTag + QStringLiteral("认证失败，尝试刷新 Token..."));
    const bool refreshed = co_await _tryRefreshToken();
    if (!*alive || !refreshed || request.authorization == token_.toUtf8())
        co_return first;
    Log::info(kTokenTag + QStringLiteral("刷新成功，重试请求..."));
    Request repeat = request;
    repeat.isRetry = true;
    const ApiReply second = co_await send(std::move(repeat));
    if (!*alive)
        co_return first;
    co_return second.ok ? second : first;
}

QCoro::Task<ApiReply> ApiService::attempt(Request* request)
{
    auto alive = alive_;
    co_await _ensureTokenFresh();
    if (!*alive)
        co_return ApiReply::failure(0, QStringLiteral("engine ended"));
    QUrl url(baseUrl_ + request->path);
    if (!request->query.isEmpty())
        url.setQuery(JsonHttp::encodedQuery(request->query), QUrl::StrictMode);
    QNetworkRequest http(url);
    http.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    http.setTransferTimeout(timeoutMs_);
    http.setRawHeader("X-AppId", QByteArray());
    http.setRawHeader("Referer", "website");
    request->authorization = token_.toUtf8();
    if (!token_.isEmpty())
        http.setRawHeader("Authorization", request->authorization);
    const QString what = QString::fromLatin1(request->method) + QLatin1Char(' ') + request->path;
    Log::info(QStringLiteral("【API请求】") + what);
    Log::info(kTokenTag + (token_.isEmpty() ? QStringLiteral("无") : QStringLiteral("有值(%1字符)").arg(token_.size())));
    QNetworkReply* reply = http_->sendCustomRequest(http, request->method, request->body);
    co_return co_await JsonHttp::read(reply, alive, what, QStringLiteral("【API响应】"), QStringLiteral("【API错误】"));
}

QCoro::Task<bool> ApiService::_tryRefreshToken()
{
    return refreshOnce(
        &refreshing_, alive_, [this] { return refreshSteps(token_); }, [this] { return !token_.isEmpty(); },
        kTokenTag + QStringLiteral("正在刷新中，等待完成..."), context_);
}

QCoro::Task<bool> ApiService::refreshSteps(QString oldToken)
{
    auto alive = alive_;
    Log::info(kTokenTag + QStringLiteral("从 native 获取最新 Token..."));
    const QString current = co_await _getAuthTokenFromNative();
    if (!*alive)
        co_return false;
    if (!current.isEmpty() && current != oldToken) {
        token_ = current;
        Log::info(kTokenTag + QStringLiteral("从 native 获取到更新的 Token，长度: %1").arg(current.size()));
        co_return true;
    }
    Log::info(kTokenTag + QStringLiteral("native token 未变化，尝试通过 finance channel 刷新..."));
    const QString renewed = co_await _refreshAuthTokenFromNative();
    if (!*alive)
        co_return false;
    if (!renewed.isEmpty()) {
        token_ = renewed;
        Log::info(kTokenTag + QStringLiteral("通过 finance channel 刷新成功，新 Token 长度: %1").arg(renewed.size()));
        co_return true;
    }
    Log::warn(kTokenTag + QStringLiteral("所有刷新策略均失败"));
    co_return false;
}

} // namespace shellapi
