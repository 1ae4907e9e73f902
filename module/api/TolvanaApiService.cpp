#include "TolvanaApiService.h"

#include "HostCall.h"
#include "JsonHttp.h"
#include "Jwt.h"
#include "OrderedJson.h"
#include "finance_operations_json.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace shellapi {
namespace {

const QString kTag = QStringLiteral("【TolvanaApiService】");
const QString kTokenTag = QStringLiteral("【Tolvana Token】");
const QString kApiTag = QStringLiteral("【Tolvana API】");
const QString kReplyTag = QStringLiteral("【Tolvana 响应】");
const QString kErrorTag = QStringLiteral("【Tolvana 错误】");
const char* const kSingletonKey = "shell.api.TolvanaApiService";

constexpr qint64 kMinRemainingMs = 30'000;
constexpr qint64 kLongLeadMs = 300'000;
constexpr qint64 kLongRemainingMs = 600'000;
constexpr qint64 kSecondAttemptWaitMs = 1000;

veneer::EngineContext* requireContext()
{
    veneer::EngineContext* context = veneer::EngineContext::current();
    Q_ASSERT_X(context, "TolvanaApiService", "used outside an engine");
    return context;
}

QString tokenState(const QString& token)
{
    if (token.isEmpty())
        // text-check: allow (log text)
        return QStringLiteral("无Token");
    const auto exp = Jwt::expirySeconds(token);
    if (!exp)
        // text-check: allow (log text)
        return QStringLiteral("Token%1, 剩余: 未知").arg(Log::redact(token));
    const qint64 remaining = *exp * 1000 - Clock::current().nowMs();
    // text-check: allow (log text)
    return QStringLiteral("Token%1, 剩余: %2%3")
        .arg(Log::redact(token), Jwt::spanText(remaining), remaining < 0 ? QStringLiteral(" ⚠️ 已过期") : QString());
}

} // namespace

TolvanaApiService::TolvanaApiService()
    : context_(requireContext())
    , channel_(context_ ? context_->messenger() : nullptr, QStringLiteral("com.oru.chat/finance"))
    , baseUrl_(Config::instance().string(QStringLiteral("finance.apiBaseUrl")))
    , timeoutMs_(int(Config::instance().integer(QStringLiteral("finance.timeoutMs"), 30000)))
{
    while (baseUrl_.endsWith(QLatin1Char('/')))
        baseUrl_.chop(1);
}

TolvanaApiService::~TolvanaApiService()
{
    *alive_ = false;
}

TolvanaApiService& TolvanaApiService::instance()
{
    return requireContext()->singleton<TolvanaApiService>(kSingletonKey);
}

QCoro::Task<void> TolvanaApiService::initTokenFromNative()
{
    auto alive = alive_;
    bool failed = false;
    const QString fromHost = co_await hostToken(QStringLiteral("getAuthToken"), &failed);
    if (!*alive)
        co_return;
    if (!fromHost.isEmpty()) {
        token_ = fromHost;
        Log::info(kTag + QStringLiteral("initTokenFromNative 成功, Token%1").arg(Log::redact(token_)));
        logTokenExpiry(token_, QStringLiteral("initFromNative"));
    } else if (!failed) {
        Log::info(kTag + QStringLiteral("initTokenFromNative: 原生端没有Token"));
    }
    const QString refresh = co_await hostToken(QStringLiteral("getRefreshToken"));
    if (!*alive)
        co_return;
    Log::info(
        kTag + QStringLiteral("RefreshToken: %1").arg(refresh.isEmpty() ? QStringLiteral("无") : QStringLiteral("有")));
    if (!token_.isEmpty())
        scheduleProactiveRefresh(token_);
}

TolvanaApiService::Request TolvanaApiService::op(
    const char* name, QList<std::pair<QString, QString>> query, std::optional<QJsonObject> body)
{
    // The table is constant data, read once for every engine.
    static const QHash<QString, std::pair<QByteArray, QString>> table = [] {
        QHash<QString, std::pair<QByteArray, QString>> out;
        const QJsonArray rows = QJsonDocument::fromJson(QByteArray(kFinanceOperationsJson)).array();
        for (const QJsonValue& row : rows) {
            const QJsonObject o = row.toObject();
            out.insert(
                o.value("name").toString(), { o.value("method").toString().toLatin1(), o.value("path").toString() });
        }
        return out;
    }();
    const auto it = table.constFind(QLatin1String(name));
    Q_ASSERT_X(it != table.constEnd(), "TolvanaApiService", name);
    Request request;
    request.query = std::move(query);
    if (body)
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    if (it != table.constEnd()) {
        request.method = it->first;
        request.path = it->second;
    }
    return request;
}

void TolvanaApiService::addOptional(Request& request, const QString& key, const QString& value)
{
    if (!value.isEmpty())
        request.query.append({ key, value });
}

namespace {

QJsonObject textBody(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QJsonObject body;
    for (const auto& [key, value] : fields)
        body.insert(QLatin1String(key), value);
    return body;
}

} // namespace

// The operations hand their request to send() without awaiting it: send's
// frame keeps its own copy, and no list is built inside a co_await.

QCoro::Task<ApiReply> TolvanaApiService::getUserInfo()
{
    return send(op("getUserInfo"));
}

QCoro::Task<ApiReply> TolvanaApiService::getEmailCode(QString email, QString event)
{
    return send(op("getEmailCode", { { QStringLiteral("email"), email }, { QStringLiteral("event"), event } }));
}

QCoro::Task<ApiReply> TolvanaApiService::loginWithEmailCode(
    QString code, QString email, std::optional<QString> inviteCode)
{
    QJsonObject body = textBody({ { "email", email }, { "captcha", code }, { "device", QStringLiteral("iOS") } });
    if (inviteCode && !inviteCode->isEmpty())
        body.insert(QStringLiteral("invite_code"), *inviteCode);
    return send(op("loginWithEmailCode", {}, body));
}

QCoro::Task<ApiReply> TolvanaApiService::getUserCardList()
{
    return send(op("getUserCardList"));
}

QCoro::Task<ApiReply> TolvanaApiService::getCardTypes()
{
    return send(op("getCardTypes"));
}

QCoro::Task<ApiReply> TolvanaApiService::getCardDetail(QString id)
{
    return send(op("getCardDetail", { { QStringLiteral("id"), id } }));
}

QCoro::Task<ApiReply> TolvanaApiService::createCard(QJsonObject body)
{
    return send(op("createCard", {}, body));
}

QCoro::Task<ApiReply> TolvanaApiService::cardRecharge(QJsonObject body)
{
    return send(op("cardRecharge", {}, body));
}

QCoro::Task<ApiReply> TolvanaApiService::cardWithdraw(QJsonObject body)
{
    return send(op("cardWithdraw", {}, body));
}

QCoro::Task<ApiReply> TolvanaApiService::queryCardCvv(QString cardId, QString captcha)
{
    return send(op("queryCardCvv", { { QStringLiteral("card_id"), cardId }, { QStringLiteral("captcha"), captcha } }));
}

QCoro::Task<ApiReply> TolvanaApiService::updateCardRemark(QJsonObject body)
{
    return send(op("updateCardRemark", {}, body));
}

QCoro::Task<ApiReply> TolvanaApiService::getCardTransactionHistory(QString id, QString beginTime, QString endTime)
{
    Request request = op("getCardTransactionHistory",
        { { QStringLiteral("page"), QStringLiteral("1") }, { QStringLiteral("size"), QStringLiteral("50") },
            { QStringLiteral("id"), id } });
    addOptional(request, QStringLiteral("begin_time"), beginTime);
    addOptional(request, QStringLiteral("end_time"), endTime);
    return send(std::move(request));
}

QCoro::Task<ApiReply> TolvanaApiService::getCashHistory(int page, QString channel, QString beginTime, QString endTime)
{
    Request request = op("getCashHistory",
        { { QStringLiteral("page"), QString::number(page) }, { QStringLiteral("size"), QStringLiteral("20") } });
    addOptional(request, QStringLiteral("channel"), channel);
    addOptional(request, QStringLiteral("begin_time"), beginTime);
    addOptional(request, QStringLiteral("end_time"), endTime);
    return send(std::move(request));
}

QCoro::Task<ApiReply> TolvanaApiService::getCashHistoryChannels()
{
    return send(op("getCashHistoryChannels"));
}

QCoro::Task<ApiReply> TolvanaApiService::getKwoHistory(
    int page, int size, QString operate, QString beginTime, QString endTime)
{
    Request request = op("getKwoHistory",
        { { QStringLiteral("page"), QString::number(page) }, { QStringLiteral("size"), QString::number(size) } });
    addOptional(request, QStringLiteral("operate"), operate);
    addOptional(request, QStringLiteral("begin_time"), beginTime);
    addOptional(request, QStringLiteral("end_time"), endTime);
    return send(std::move(request));
}

QCoro::Task<ApiReply> TolvanaApiService::getKwoHistoryChannels()
{
    return send(op("getKwoHistoryChannels"));
}

QCoro::Task<ApiReply> TolvanaApiService::getWalletImportInfo()
{
    return send(op("getWalletImportInfo"));
}

QCoro::Task<ApiReply> TolvanaApiService::convertCoin(
    QString fromCurrency, QString toCurrency, QString amount, bool preTransfer)
{
    QJsonObject body
        = textBody({ { "from_currency", fromCurrency }, { "to_currency", toCurrency }, { "amount", amount } });
    body.insert(QStringLiteral("pre_transfer"), preTransfer);
    return send(op("convertCoin", {}, body));
}

QCoro::Task<ApiReply> TolvanaApiService::coinTransfer(
    QString toEmail, QString currency, QString amount, QString clientRequestId)
{
    return send(op("coinTransfer", {},
        textBody({ { "to_email", toEmail }, { "currency", currency }, { "amount", amount },
            { "client_request_id", clientRequestId } })));
}

QCoro::Task<ApiReply> TolvanaApiService::walletWithdrawal(
    QString amount, QString toAddress, QString chain, QString captcha)
{
    return send(op("walletWithdrawal", {},
        textBody({ { "amount", amount }, { "to_address", toAddress }, { "chain", chain }, { "captcha", captcha } })));
}

QCoro::Task<ApiReply> TolvanaApiService::getAvailableCurrencies()
{
    return send(op("getAvailableCurrencies"));
}

QCoro::Task<ApiReply> TolvanaApiService::getTransferFields(
    QString payoutCurrency, QString transferType, QString payoutMethod, QString language)
{
    return send(op("getTransferFields",
        { { QStringLiteral("payout_currency"), payoutCurrency }, { QStringLiteral("transfer_type"), transferType },
            { QStringLiteral("payout_method"), payoutMethod }, { QStringLiteral("language"), language } }));
}

QCoro::Task<ApiReply> TolvanaApiService::getTransactionPartiesHistory(
    QString payoutCurrency, QString transferTypeId, QString payoutMethodId, QString senderReciver)
{
    return send(op("getTransactionPartiesHistory",
        { { QStringLiteral("payout_currency"), payoutCurrency }, { QStringLiteral("transfer_type_id"), transferTypeId },
            { QStringLiteral("payout_method_id"), payoutMethodId },
            { QStringLiteral("sender_reciver"), senderReciver } }));
}

QCoro::Task<ApiReply> TolvanaApiService::getExchangeRate(
    QString payoutCurrency, QString transferTypeId, QString payoutMethodId)
{
    return send(op("getExchangeRate",
        { { QStringLiteral("payout_currency"), payoutCurrency }, { QStringLiteral("transfer_type_id"), transferTypeId },
            { QStringLiteral("payout_method_id"), payoutMethodId } }));
}

QCoro::Task<ApiReply> TolvanaApiService::createTransaction(JsonMembers body)
{
    Request request = op("createTransaction");
    request.body = orderedObject(body);
    return send(std::move(request));
}

QCoro::Task<ApiReply> TolvanaApiService::getTransactionList(int page)
{
    return send(op("getTransactionList",
        { { QStringLiteral("page"), QString::number(page) }, { QStringLiteral("size"), QStringLiteral("20") } }));
}

QCoro::Task<ApiReply> TolvanaApiService::getTransactionDetail(QString orderNo)
{
    Request request = op("getTransactionDetail");
    // An order number with "/", "?" or ".." stays inside its one segment.
    request.path.replace(QStringLiteral("{orderNo}"), QString::fromLatin1(QUrl::toPercentEncoding(orderNo)));
    return send(std::move(request));
}

QCoro::Task<ApiReply> TolvanaApiService::checkTransactionCompliance(QString orderNo)
{
    Log::debug(QStringLiteral("【全球速汇】查询合规资料: ") + orderNo);
    return send(op("checkTransactionCompliance", { { QStringLiteral("order_no"), orderNo } }));
}

QCoro::Task<ApiReply> TolvanaApiService::submitComplianceRfi(QString orderNo, QList<RfiInfo> rfiInfos)
{
    Log::debug(QStringLiteral("【全球速汇】提交合规资料: ") + orderNo + QStringLiteral(", ")
        + QString::number(rfiInfos.size()) + QStringLiteral(" 个文件"));
    QJsonArray infos;
    for (const RfiInfo& info : rfiInfos)
        infos.append(textBody({ { "rfiId", info.rfiId }, { "rfiValue", info.rfiValue } }));
    return send(op("submitComplianceRfi", {},
        QJsonObject { { QStringLiteral("orderNo"), orderNo }, { QStringLiteral("rfiInfos"), infos } }));
}

QCoro::Task<ApiReply> TolvanaApiService::uploadGlobalTransferFile(QString filePath)
{
    Log::debug(QStringLiteral("【全球速汇】上传文件: ") + filePath);
    Request request = op("uploadGlobalTransferFile");
    request.uploadPath = filePath;
    request.formFields = { { QStringLiteral("category"), QStringLiteral("globalTransfer") } };
    return send(std::move(request));
}

QCoro::Task<ApiReply> TolvanaApiService::getKycRegionList()
{
    return send(op("getKycRegionList"));
}

QCoro::Task<ApiReply> TolvanaApiService::getCityData(QString regionCode)
{
    return send(op("getCityData", { { QStringLiteral("regionCode"), regionCode } }));
}

QCoro::Task<ApiReply> TolvanaApiService::getOccupationList(QString language)
{
    Request request = op("getOccupationList");
    addOptional(request, QStringLiteral("language"), language);
    return send(std::move(request));
}

QCoro::Task<ApiReply> TolvanaApiService::getKycDetail()
{
    return send(op("getKycDetail"));
}

QCoro::Task<ApiReply> TolvanaApiService::getKycFreeCount()
{
    return send(op("getKycFreeCount"));
}

QCoro::Task<ApiReply> TolvanaApiService::getKycStatus()
{
    return send(op("getKycStatus"));
}

QStringList TolvanaApiService::kycFormKeys()
{
    return { QStringLiteral("bill_country_code"), QStringLiteral("first_en_name"), QStringLiteral("last_en_name"),
        QStringLiteral("phone"), QStringLiteral("address"), QStringLiteral("state"), QStringLiteral("city"),
        QStringLiteral("post_code"), QStringLiteral("area_code"), QStringLiteral("occupation"),
        QStringLiteral("annual_salary"), QStringLiteral("account_purpose"), QStringLiteral("expected_monthly_volume"),
        QStringLiteral("issue_date"), QStringLiteral("id_expiry_date"), QStringLiteral("gender") };
}

QCoro::Task<ApiReply> TolvanaApiService::submitKycVerification(QHash<QString, QString> form)
{
    QString webApp = Config::instance().string(QStringLiteral("finance.webAppHost"));
    while (webApp.endsWith(QLatin1Char('/')))
        webApp.chop(1);
    JsonMembers members;
    for (const QString& key : kycFormKeys()) {
        members.append({ key, form.value(key) });
        // The create call takes its members in this order, the return address after the calling code.
        if (key == QLatin1String("area_code"))
            members.append({ QStringLiteral("return_url"), webApp + QStringLiteral("/#/card/Kyc?ifFromKyc=1") });
    }
    Request request = op("submitKycVerification");
    request.body = orderedObject(members);
    return send(std::move(request));
}

QCoro::Task<ApiReply> TolvanaApiService::getAnnouncementList()
{
    return send(op("getAnnouncementList",
        { { QStringLiteral("page"), QStringLiteral("1") }, { QStringLiteral("size"), QStringLiteral("5") } }));
}

QCoro::Task<ApiReply> TolvanaApiService::getAnnouncementDetail(QString id)
{
    return send(op("getAnnouncementDetail", { { QStringLiteral("id"), id } }));
}

std::optional<qint64> TolvanaApiService::proactiveDelayFor(qint64 remainingMs)
{
    if (remainingMs < kMinRemainingMs)
        return std::nullopt;
    qint64 lead = kLongLeadMs;
    if (remainingMs < kLongRemainingMs) {
        lead = qint64(std::llround(double(remainingMs) * 0.2));
        if (lead < kMinRemainingMs)
            lead = kMinRemainingMs;
    }
    return remainingMs - lead;
}

QCoro::Task<ApiReply> TolvanaApiService::send(Request request)
{
    auto alive = alive_;
    const ApiReply first = co_await attempt(request);
    if (!*alive || first.ok || first.status != 401)
        co_return first;
    if (request.isRetry) {
        co_await navigateToLogin();
        co_return first;
    }
    const bool refreshed = co_await tryRefreshToken();
    if (!*alive)
        co_return first;
    if (!refreshed) {
        co_await navigateToLogin();
        co_return first;
    }
    Request repeat = request;
    repeat.isRetry = true;
    const ApiReply second = co_await send(std::move(repeat));
    if (!*alive)
        co_return first;
    if (second.ok)
        co_return second;
    Log::warn(kErrorTag
        + QStringLiteral("重试请求失败: %1 %2 [%3]")
            .arg(QString::fromLatin1(request.method), request.path)
            .arg(second.status));
    if (second.status == 401)
        co_await navigateToLogin();
    co_return first;
}

QCoro::Task<ApiReply> TolvanaApiService::attempt(const Request& request)
{
    auto alive = alive_;
    if (token_.isEmpty())
        co_await ensureTokenLoaded();
    if (!*alive)
        co_return ApiReply::failure(0, QStringLiteral("engine ended"));

    QUrl url(baseUrl_ + request.path);
    if (!request.query.isEmpty())
        url.setQuery(JsonHttp::encodedQuery(request.query), QUrl::StrictMode);
    net::Request http(url);
    http.setHeader(net::Header::ContentType, QStringLiteral("application/json"));
    http.setTransferTimeout(timeoutMs_);
    if (!token_.isEmpty())
        http.setRawHeader("Authorization", "Bearer " + token_.toUtf8());

    // Each attempt reads the file afresh, so the repeat after a 401 sends it whole again.
    std::optional<net::MultiPart> multipart;
    if (!request.uploadPath.isEmpty()) {
        if (!QFile(request.uploadPath).open(QIODevice::ReadOnly)) {
            Log::warn(kErrorTag
                + QStringLiteral("%1 %2: 无法读取上传文件").arg(QString::fromLatin1(request.method), request.path));
            co_return ApiReply::failure(0, QStringLiteral("cannot read the file to upload"));
        }
        multipart.emplace();
        for (const auto& [key, value] : request.formFields) {
            net::HttpPart field;
            field.setHeader(net::Header::ContentDisposition, QStringLiteral("form-data; name=\"%1\"").arg(key));
            field.setBody(value.toUtf8());
            multipart->append(field);
        }
        multipart->append(JsonHttp::filePart(request.uploadPath));
        // The form's own type, with its boundary, is set by the manager.
        http.setHeader(net::Header::ContentType, QVariant());
    }
    Log::info(kApiTag
        + QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(request.method), request.path, tokenState(token_)));

    // Made at the first request, so that making the client opens no network support.
    if (!http_)
        http_ = std::make_unique<net::AccessManager>();
    net::Reply* reply = multipart ? http_->post(http, *multipart)
                                  : http_->sendCustomRequest(http, request.method, request.body.value_or(QByteArray()));
    co_return co_await JsonHttp::read(
        reply, alive, QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path, kReplyTag, kErrorTag);
}

QCoro::Task<QString> TolvanaApiService::hostToken(const QString& method, bool* failed)
{
    const veneer::MethodResponse response = co_await callHost(channel_, method);
    if (!response.isSuccess()) {
        if (failed)
            *failed = true;
        if (response.isMissing())
            Log::warn(kTokenTag + QStringLiteral("%1: finance 通道尚未就绪").arg(method));
        else
            Log::warn(kTokenTag + QStringLiteral("%1 失败: %2").arg(method, describeFailure(response)));
        co_return QString();
    }
    co_return response.value.typeId() == QMetaType::QString ? response.value.toString() : QString();
}

QCoro::Task<void> TolvanaApiService::ensureTokenLoaded()
{
    auto alive = alive_;
    bool failed = false;
    const QString fromHost = co_await hostToken(QStringLiteral("getAuthToken"), &failed);
    if (!*alive)
        co_return;
    if (fromHost.isEmpty()) {
        if (!failed)
            Log::info(kTokenTag + QStringLiteral("原生端没有Token, 请求不带Authorization"));
        co_return;
    }
    token_ = fromHost;
    Log::info(kTokenTag + QStringLiteral("自动加载Token%1").arg(Log::redact(token_)));
    // text-check: allow (log text)
    logTokenExpiry(token_, QStringLiteral("自动加载"));
    scheduleProactiveRefresh(token_);
}

QCoro::Task<bool> TolvanaApiService::tryRefreshToken()
{
    return refreshOnce(
        &isRefreshing_, alive_, [this] { return tryRefreshTokenSteps(token_); }, [this] { return !token_.isEmpty(); },
        // text-check: allow (log text)
        kTokenTag + QStringLiteral("刷新进行中, 等待..."), context_);
}

QCoro::Task<bool> TolvanaApiService::tryRefreshTokenSteps(QString oldToken)
{
    auto alive = alive_;
    // Another engine may have renewed the token already: the host then holds a different one.
    const QString current = co_await hostToken(QStringLiteral("getAuthToken"));
    if (!*alive)
        co_return false;
    if (!current.isEmpty() && current != oldToken) {
        token_ = current;
        Log::info(kTokenTag + QStringLiteral("快速路径: 原生端已有新Token%1").arg(Log::redact(token_)));
        // text-check: allow (log text)
        logTokenExpiry(token_, QStringLiteral("刷新·快速路径"));
        co_await hostToken(QStringLiteral("getRefreshToken"));
        if (!*alive)
            co_return false;
        scheduleProactiveRefresh(token_);
        co_return true;
    }
    for (int attemptNo = 1; attemptNo <= 2; ++attemptNo) {
        if (attemptNo == 2) {
            Log::info(kTokenTag + QStringLiteral("第%1次刷新尝试").arg(attemptNo));
            co_await waitMs(kSecondAttemptWaitMs, context_);
            if (!*alive)
                co_return false;
            const QString again = co_await hostToken(QStringLiteral("getAuthToken"));
            if (!*alive)
                co_return false;
            if (!again.isEmpty() && again != oldToken) {
                token_ = again;
                Log::info(kTokenTag + QStringLiteral("原生端已有新Token%1").arg(Log::redact(token_)));
                scheduleProactiveRefresh(token_);
                co_return true;
            }
        }
        const veneer::MethodResponse response = co_await callHost(channel_, QStringLiteral("refreshAuthToken"));
        if (!*alive)
            co_return false;
        if (!response.isSuccess()) {
            Log::warn(kTokenTag + QStringLiteral("第%1次刷新失败: %2").arg(attemptNo).arg(describeFailure(response)));
            continue;
        }
        const QString renewed = response.value.typeId() == QMetaType::QString ? response.value.toString() : QString();
        if (renewed.isEmpty())
            continue;
        token_ = renewed;
        Log::info(kTokenTag + QStringLiteral("第%1次刷新成功, 新Token%2").arg(attemptNo).arg(Log::redact(token_)));
        // text-check: allow (log text)
        logTokenExpiry(token_, QStringLiteral("刷新·native第%1次").arg(attemptNo));
        co_await hostToken(QStringLiteral("getRefreshToken"));
        if (!*alive)
            co_return false;
        scheduleProactiveRefresh(token_);
        co_return true;
    }
    Log::warn(kTokenTag + QStringLiteral("所有刷新策略均失败(含重试), Token可能已过期"));
    co_return false;
}

QCoro::Task<void> TolvanaApiService::doProactiveRefresh()
{
    auto alive = alive_;
    Log::info(kTokenTag + QStringLiteral("主动刷新触发"));
    const bool ok = co_await tryRefreshToken();
    if (!*alive)
        co_return;
    Log::info(kTokenTag + (ok ? QStringLiteral("主动刷新成功") : QStringLiteral("主动刷新失败, 由下次请求的401处理")));
}

QCoro::Task<void> TolvanaApiService::navigateToLogin()
{
    Log::warn(kTag + QStringLiteral("Token无效, 请求原生端显示登录页"));
    cancelProactiveRefresh();
    token_.clear();
    const veneer::MethodResponse response = co_await callHost(channel_, QStringLiteral("navigateToLogin"));
    if (!response.isSuccess())
        Log::warn(kTag + QStringLiteral("navigateToLogin 失败: %1").arg(describeFailure(response)));
}

void TolvanaApiService::scheduleProactiveRefresh(const QString& token)
{
    cancelProactiveRefresh();
    const auto exp = Jwt::expirySeconds(token);
    if (!exp) {
        Log::info(kTokenTag + QStringLiteral("无法读取过期时间, 不安排主动刷新"));
        return;
    }
    const qint64 remaining = *exp * 1000 - Clock::current().nowMs();
    const auto delay = proactiveDelayFor(remaining);
    if (!delay) {
        Log::info(kTokenTag + QStringLiteral("剩余 %1, 不足30秒, 不安排主动刷新").arg(Jwt::spanText(remaining)));
        return;
    }
    Log::info(kTokenTag
        + QStringLiteral("过期时间 %1, 剩余 %2, %3 后主动刷新")
            .arg(Jwt::clockText(*exp * 1000), Jwt::spanText(remaining), Jwt::spanText(*delay)));
    const quint64 generation = proactiveGeneration_;
    proactiveArmed_ = true;
    proactiveDelayMs_ = *delay;
    auto alive = alive_;
    context_->after(*delay, [this, alive, generation] {
        if (!*alive || generation != proactiveGeneration_ || !proactiveArmed_)
            return;
        proactiveArmed_ = false;
        doProactiveRefresh();
    });
}

void TolvanaApiService::cancelProactiveRefresh()
{
    ++proactiveGeneration_;
    proactiveArmed_ = false;
}

void TolvanaApiService::logTokenExpiry(const QString& token, const QString& tag)
{
    const auto exp = Jwt::expirySeconds(token);
    if (!exp) {
        Log::info(kTokenTag + QStringLiteral("[%1] 无法读取过期时间").arg(tag));
        return;
    }
    const qint64 now = Clock::current().nowMs();
    const qint64 remaining = *exp * 1000 - now;
    Log::info(kTokenTag
        + QStringLiteral("[%1] 过期: %2, 当前: %3, 剩余: %4%5")
            .arg(tag, Jwt::clockText(*exp * 1000), Jwt::clockText(now), Jwt::spanText(remaining),
                remaining < 0 ? QStringLiteral(" ⚠️ 已过期") : QString()));
}

} // namespace shellapi
