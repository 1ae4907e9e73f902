#include "ApiService.h"

#include "HostCall.h"
#include "JsonHttp.h"
#include "Jwt.h"
#include "OrderedJson.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/Log.h"
#include "shop_operations_json.h"
#include "veneer/EngineContext.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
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
    return { QStringLiteral("com.oru.chat/mall"), QStringLiteral("com.oru.chat/mine"),
        QStringLiteral("com.oru.chat/ubo"), QStringLiteral("com.oru.chat/finance") };
}

QStringList refreshChannels()
{
    return { QStringLiteral("com.oru.chat/finance"), QStringLiteral("com.oru.chat/mine"),
        QStringLiteral("com.oru.chat/mall"), QStringLiteral("com.oru.chat/ubo") };
}

// A form or query value as the shop reads it: texts as they are, numbers
// without a fraction as integers, flags as "true" and "false".
QString fieldText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QString();
    default:
        return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
}

// The members of a caller's body in the order the server reads them: the
// keys named for the operation first, in that order, then any others.
JsonMembers inListedOrder(const char* operation, const QJsonObject& fields)
{
    static const QHash<QString, QStringList> orders {
        { QStringLiteral("address"),
            { "contactName", "phone", "province", "city", "district", "street", "address", "isDefault",
                "pingkuProvinceId", "pingkuCityId", "pingkuDistrictId", "pingkuCommunityId", "id" } },
        // Setting the default sends the stored address under the flag "default".
        { QStringLiteral("setDefault"),
            { "id", "contactName", "phone", "pingkuProvinceId", "pingkuCityId", "pingkuDistrictId", "province", "city",
                "district", "address", "default" } },
        { QStringLiteral("prepareOrder"),
            { "ignorePrice", "buyerOrderId", "orderSubList", "contactName", "phone", "province", "city", "address",
                "pingkuProvinceId", "pingkuCityId", "pingkuDistrictId", "pingkuCommunityId" } },
        { QStringLiteral("applyRefund"), { "orderSubId", "reason", "type", "images" } },
        { QStringLiteral("addExpressAfterRefundAgree"),
            { "orderSubId", "expressCompany", "expressNumber", "contactName", "phone", "address" } },
    };
    QString kind = QLatin1String(operation);
    if (kind == QLatin1String("addAddress") || kind == QLatin1String("updateAddress"))
        kind = fields.contains(QStringLiteral("default")) ? QStringLiteral("setDefault") : QStringLiteral("address");
    const QStringList order = orders.value(kind);
    JsonMembers members;
    for (const QString& key : order) {
        if (fields.contains(key))
            members.append({ key, fields.value(key) });
    }
    for (auto f = fields.begin(); f != fields.end(); ++f) {
        if (!order.contains(f.key()))
            members.append({ f.key(), f.value() });
    }
    return members;
}

// Posts the file as the one part "file"; nothing when it cannot be read.
net::Reply* upload(net::AccessManager& http, net::Request request, const QString& path)
{
    if (!QFile(path).open(QIODevice::ReadOnly))
        return nullptr;
    // The form's own type, with its boundary, is set by the manager.
    request.setHeader(net::Header::ContentType, QVariant());
    return http.post(request, net::MultiPart { JsonHttp::filePart(path) });
}

} // namespace

ApiService::Request ApiService::op(
    const char* name, QList<std::pair<QString, QString>> query, const QJsonObject& fields)
{
    struct Row {
        QByteArray method;
        QString path;
        QString encoding;
    };
    // The table is constant data, read once for every engine.
    static const QHash<QString, Row> table = [] {
        QHash<QString, Row> out;
        const QJsonArray rows = QJsonDocument::fromJson(QByteArray(kShopOperationsJson)).array();
        for (const QJsonValue& row : rows) {
            const QJsonObject o = row.toObject();
            out.insert(o.value("name").toString(),
                { o.value("method").toString().toLatin1(), o.value("path").toString(),
                    o.value("encoding").toString() });
        }
        return out;
    }();
    const auto it = table.constFind(QLatin1String(name));
    Q_ASSERT_X(it != table.constEnd(), "ApiService", name);
    Request request;
    request.query = std::move(query);
    if (it == table.constEnd())
        return request;
    request.method = it->method;
    request.path = it->path;
    const JsonMembers members = inListedOrder(name, fields);
    if (it->encoding == QLatin1String("json")) {
        request.body = orderedObject(members);
    } else if (it->encoding == QLatin1String("form")) {
        QList<std::pair<QString, QString>> pairs;
        for (const auto& [key, value] : members) {
            if (!value.isNull() && !value.isUndefined())
                pairs.append({ key, fieldText(value) });
        }
        request.body = JsonHttp::encodedQuery(pairs).toUtf8();
        request.contentType = "application/x-www-form-urlencoded";
    }
    return request;
}

ApiService::ApiService()
    : context_(requireContext())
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
        const veneer::MethodResponse response
            = co_await callHost(veneer::MethodChannel(context_->messenger(), name), method);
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

QCoro::Task<QString> ApiService::_getRefreshTokenFromNative(bool* failed)
{
    return firstAnswer(QStringLiteral("getRefreshToken"), readChannels(), failed);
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
    const QString refresh = co_await _getRefreshTokenFromNative();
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

QCoro::Task<ApiReply> ApiService::call(const char* name, QList<std::pair<QString, QString>> query, QJsonObject fields)
{
    Request request = op(name, std::move(query), fields);
    co_return co_await send(std::move(request));
}

QCoro::Task<ApiReply> ApiService::createTolvanaPayment(QString orderId, QString amount, QString currency)
{
    if (!isAmount(amount)) {
        Log::warn(kTag + QStringLiteral("支付金额无效"));
        co_return ApiReply::failure(0, QStringLiteral("the amount is not a positive decimal"));
    }
    QJsonObject fields { { QStringLiteral("orderId"), orderId } };
    if (!currency.isEmpty())
        fields.insert(QStringLiteral("currency"), currency);
    // text-check: allow (order description the payment server records)
    fields.insert(QStringLiteral("description"), QStringLiteral("商城订单支付"));
    Request request = op("createTolvanaPayment", {}, fields);
    // The amount goes out as a JSON number written digit for digit, never through a double.
    request.body.insert(1, "\"amount\":" + amount.toLatin1() + ',');
    co_return co_await send(std::move(request));
}

QCoro::Task<ApiReply> ApiService::queryTolvanaPayment(QString orderId, std::optional<QString> tradeNo)
{
    QList<std::pair<QString, QString>> query;
    if (tradeNo && !tradeNo->isEmpty())
        query.append({ QStringLiteral("tradeNo"), *tradeNo });
    if (!orderId.isEmpty())
        query.append({ QStringLiteral("orderId"), orderId });
    return call("queryTolvanaPayment", std::move(query));
}

QCoro::Task<ApiReply> ApiService::getProductCategories()
{
    return call("getProductCategories", { { QStringLiteral("excludeNoProductCategory"), QStringLiteral("true") } });
}

QCoro::Task<ApiReply> ApiService::getProductList(
    std::optional<QString> categoryId, std::optional<QString> name, int pageNum)
{
    QList<std::pair<QString, QString>> query { { QStringLiteral("pageNum"), QString::number(pageNum) },
        { QStringLiteral("pageSize"), QStringLiteral("30") } };
    if (categoryId && !categoryId->isEmpty())
        query.append({ QStringLiteral("categoryId"), *categoryId });
    if (name && !name->isEmpty())
        query.append({ QStringLiteral("name"), *name });
    return call("getProductList", std::move(query));
}

QCoro::Task<ApiReply> ApiService::getProductDetail(QString id)
{
    return call("getProductDetail", { { QStringLiteral("id"), id } });
}

QCoro::Task<ApiReply> ApiService::getAreaList()
{
    return call("getAreaList");
}

QCoro::Task<ApiReply> ApiService::getPingKuRegionList(qint64 pid)
{
    return call("getPingKuRegionList", { { QStringLiteral("pid"), QString::number(pid) } });
}

QCoro::Task<ApiReply> ApiService::getAddressList()
{
    return call("getAddressList");
}

QCoro::Task<ApiReply> ApiService::getAddressDetails(QString id)
{
    return call("getAddressDetails", { { QStringLiteral("id"), id } });
}

QCoro::Task<ApiReply> ApiService::addAddress(QJsonObject address)
{
    return call("addAddress", {}, address);
}

QCoro::Task<ApiReply> ApiService::updateAddress(QJsonObject address)
{
    return call("updateAddress", {}, address);
}

QCoro::Task<ApiReply> ApiService::deleteAddress(QString id)
{
    return call("deleteAddress", {}, { { QStringLiteral("id"), id } });
}

QCoro::Task<ApiReply> ApiService::prepareOrder(QJsonObject order)
{
    return call("prepareOrder", {}, order);
}

QCoro::Task<ApiReply> ApiService::createTolvanaOrder(TolvanaOrder order)
{
    JsonMembers members {
        { QStringLiteral("buyerOrderId"), order.buyerOrderId },
        { QStringLiteral("contactName"), order.contactName },
        { QStringLiteral("phone"), order.phone },
        { QStringLiteral("province"), order.province },
        { QStringLiteral("city"), order.city },
        { QStringLiteral("address"), order.address },
        { QStringLiteral("orderSubList"), order.orderSubList },
        { QStringLiteral("ignorePrice"), true },
        { QStringLiteral("currency"), order.currency },
    };
    const std::pair<const char*, std::optional<qint64>> regions[]
        = { { "pingkuProvinceId", order.pingkuProvinceId }, { "pingkuCityId", order.pingkuCityId },
              { "pingkuDistrictId", order.pingkuDistrictId }, { "pingkuCommunityId", order.pingkuCommunityId } };
    for (const auto& [key, value] : regions) {
        if (value)
            members.append({ QLatin1String(key), *value });
    }
    Request request = op("createTolvanaOrder");
    request.body = orderedObject(members);
    co_return co_await send(std::move(request));
}

QCoro::Task<ApiReply> ApiService::getMyOrders(
    int pageNum, std::optional<int> status, QString orderId, QString buyerOrderId)
{
    QList<std::pair<QString, QString>> query { { QStringLiteral("pageNum"), QString::number(pageNum) },
        { QStringLiteral("pageSize"), QStringLiteral("30") } };
    if (!orderId.isEmpty())
        query.append({ QStringLiteral("id"), orderId });
    if (!buyerOrderId.isEmpty())
        query.append({ QStringLiteral("buyerOrderId"), buyerOrderId });
    if (status)
        query.append({ QStringLiteral("status"), QString::number(*status) });
    return call("getMyOrders", std::move(query));
}

QCoro::Task<ApiReply> ApiService::getMyOrderSubList(int current, int pageNum, int pageSize, SubOrderFilter filter)
{
    QList<std::pair<QString, QString>> query { { QStringLiteral("pageNum"), QString::number(pageNum) },
        { QStringLiteral("current"), QString::number(current) },
        { QStringLiteral("pageSize"), QString::number(pageSize) } };
    if (filter.expressStatus)
        query.append({ QStringLiteral("expressStatus"), QString::number(*filter.expressStatus) });
    const std::pair<const char*, const QString*> texts[] = {
        { "id", &filter.id },
        { "orderId", &filter.orderId },
        { "buyerOrderId", &filter.buyerOrderId },
        { "productName", &filter.productName },
        { "productNumber", &filter.productNumber },
        { "phone", &filter.phone },
        { "contactName", &filter.contactName },
    };
    for (const auto& [key, value] : texts) {
        if (!value->isEmpty())
            query.append({ QLatin1String(key), *value });
    }
    return call("getMyOrderSubList", std::move(query));
}

QCoro::Task<ApiReply> ApiService::getOrderDetails(QString orderId)
{
    return call("getOrderDetails", {}, { { QStringLiteral("orderId"), orderId } });
}

QCoro::Task<ApiReply> ApiService::applyRefund(QJsonObject refund)
{
    return call("applyRefund", {}, refund);
}

QCoro::Task<ApiReply> ApiService::cancelRefund(QString orderSubId)
{
    Request request = op("cancelRefund");
    request.body = orderSubId.toUtf8();
    co_return co_await send(std::move(request));
}

QCoro::Task<ApiReply> ApiService::uploadRefundImage(QString path)
{
    if (!QFileInfo(path).isReadable() || !QFileInfo(path).isFile()) {
        Log::warn(kTag + QStringLiteral("上传文件不可读"));
        co_return ApiReply::failure(0, QStringLiteral("cannot read the file to upload"));
    }
    Request request = op("uploadRefundImage");
    request.uploadPath = path;
    co_return co_await send(std::move(request));
}

QCoro::Task<ApiReply> ApiService::addExpressAfterRefundAgree(QJsonObject info)
{
    return call("addExpressAfterRefundAgree", {}, info);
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
    net::Request http(url);
    http.setHeader(net::Header::ContentType, request->contentType);
    http.setTransferTimeout(timeoutMs_);
    http.setRawHeader("X-AppId", QByteArray("")); // empty, not null: a null value would drop the header
    http.setRawHeader("Referer", "website");
    request->authorization = token_.toUtf8();
    if (!token_.isEmpty())
        http.setRawHeader("Authorization", request->authorization);
    const QString what = QString::fromLatin1(request->method) + QLatin1Char(' ') + request->path;
    Log::info(QStringLiteral("【API请求】") + what);
    Log::info(
        kTokenTag + (token_.isEmpty() ? QStringLiteral("无") : QStringLiteral("有值(%1字符)").arg(token_.size())));
    // Made at the first request, so that making the client opens no network support.
    if (!http_)
        http_ = std::make_unique<net::AccessManager>();
    net::Reply* reply = request->uploadPath.isEmpty() ? http_->sendCustomRequest(http, request->method, request->body)
                                                      : upload(*http_, http, request->uploadPath);
    if (!reply)
        co_return ApiReply::failure(0, QStringLiteral("cannot read the file to upload"));
    co_return co_await JsonHttp::read(reply, alive, what, QStringLiteral("【API响应】"), QStringLiteral("【API错误】"));
}

QCoro::Task<bool> ApiService::_tryRefreshToken()
{
    return refreshOnce(
        &refreshing_, alive_, [this] { return refreshSteps(token_); }, [this] { return !token_.isEmpty(); },
        // text-check: allow (log text)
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
