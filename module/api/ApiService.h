#pragma once
// The module's client of the shop API: one per engine (instance()). Copies the
// product access token from the host and sends it as is in "Authorization",
// with "X-AppId" empty and "Referer" "website"; keeps it fresh before each
// request when under 5 minutes remain (a newer token from the host, or a
// refresh when under 2 minutes remain), and after a 401 or 403 refreshes once
// (single flight per engine) and repeats the request once with a new token.
// Replies come back whole; "code" 0 is the shop's success, for callers to
// check. The shop's methods, paths and encodings are in
// data/shop-operations.json. Main thread only.
#include "ApiReply.h"
#include "os/Network.h"
#include "veneer/MethodChannel.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace veneer {
class EngineContext;
}

namespace shellapi {

class ApiService {
public:
    // Made by the engine context on first use; use instance().
    ApiService();
    ~ApiService();
    ApiService(const ApiService&) = delete;
    ApiService& operator=(const ApiService&) = delete;

    static ApiService& instance();

    QCoro::Task<void> initTokenFromNative();
    void setToken(const QString& token);
    void setRefreshToken(const QString& token);
    bool hasToken() const { return !token_.isEmpty(); }
    QString token() const { return token_; }

    // POST "/payment/tolvana/create" {"orderId", "amount" (a JSON number
    // written exactly as the decimal text given), "currency" when not empty,
    // "description" "商城订单支付"}. An amount that is not a plain positive
    // decimal fails without a request.
    QCoro::Task<ApiReply> createTolvanaPayment(QString orderId, QString amount, QString currency);
    // GET "/payment/tolvana/query" with "tradeNo" when given and not empty, then "orderId" when not empty.
    QCoro::Task<ApiReply> queryTolvanaPayment(QString orderId, std::optional<QString> tradeNo);

    // The catalogue.
    QCoro::Task<ApiReply> getProductCategories();
    // "pageNum", "pageSize" 30, then "categoryId" and "name" when given and not empty.
    QCoro::Task<ApiReply> getProductList(std::optional<QString> categoryId, std::optional<QString> name, int pageNum);
    QCoro::Task<ApiReply> getProductDetail(QString id);

    // Delivery addresses and the two region lists. The address maps go out
    // form-encoded, as the caller built them.
    QCoro::Task<ApiReply> getAreaList();
    QCoro::Task<ApiReply> getPingKuRegionList(qint64 pid);
    QCoro::Task<ApiReply> getAddressList();
    QCoro::Task<ApiReply> getAddressDetails(QString id);
    QCoro::Task<ApiReply> addAddress(QJsonObject address);
    QCoro::Task<ApiReply> updateAddress(QJsonObject address);
    QCoro::Task<ApiReply> deleteAddress(QString id);

    // Orders.
    QCoro::Task<ApiReply> prepareOrder(QJsonObject order);
    struct TolvanaOrder {
        QString address;
        QString buyerOrderId;
        QString city;
        QString contactName;
        QString currency;
        QJsonArray orderSubList; // [{"quantity", "productSpecsId"}]
        QString phone;
        QString province;
        std::optional<qint64> pingkuProvinceId;
        std::optional<qint64> pingkuCityId;
        std::optional<qint64> pingkuDistrictId;
        std::optional<qint64> pingkuCommunityId;
    };
    // The body's keys go out in the shop's own order, "ignorePrice" always true.
    QCoro::Task<ApiReply> createTolvanaOrder(TolvanaOrder order);
    // "pageNum", "pageSize" 30, "id" (the order id), "buyerOrderId" and "status", each when given.
    QCoro::Task<ApiReply> getMyOrders(
        int pageNum, std::optional<int> status = std::nullopt, QString orderId = {}, QString buyerOrderId = {});
    struct SubOrderFilter {
        std::optional<int> expressStatus;
        QString id;
        QString orderId;
        QString buyerOrderId;
        QString productName;
        QString productNumber;
        QString phone;
        QString contactName;
    };
    QCoro::Task<ApiReply> getMyOrderSubList(int current, int pageNum, int pageSize, SubOrderFilter filter = {});
    QCoro::Task<ApiReply> getOrderDetails(QString orderId);

    // After-sales.
    QCoro::Task<ApiReply> applyRefund(QJsonObject refund);
    // The sub-order id is the whole body, under the JSON content type.
    QCoro::Task<ApiReply> cancelRefund(QString orderSubId);
    // One multipart part "file"; an unreadable file fails without a request.
    QCoro::Task<ApiReply> uploadRefundImage(QString path);
    QCoro::Task<ApiReply> addExpressAfterRefundAgree(QJsonObject info);

    // Whether text is a decimal the shop takes as an amount: digits with an
    // optional fraction, above zero.
    static bool isAmount(const QString& text);

private:
    struct Request {
        QByteArray method;
        QString path;
        QList<std::pair<QString, QString>> query;
        QByteArray body; // empty for none
        QByteArray authorization; // the token the request went out with
        bool isRetry = false;
        QByteArray contentType = "application/json";
        QString uploadPath; // a multipart upload of this file when set
    };
    // The operation's method and path from the table, and its body encoded
    // as the table says ("json", "form" or "text"; "query" and "multipart"
    // take no body here).
    static Request op(const char* name, QList<std::pair<QString, QString>> query = {}, const QJsonObject& fields = {});

    QCoro::Task<ApiReply> send(Request request);
    // The operation of that name with its query or body fields, sent.
    QCoro::Task<ApiReply> call(
        const char* name, QList<std::pair<QString, QString>> query = {}, QJsonObject fields = {});
    QCoro::Task<ApiReply> attempt(Request* request);
    QCoro::Task<void> _ensureTokenFresh();
    QCoro::Task<bool> _tryRefreshToken();
    QCoro::Task<bool> refreshSteps(QString oldToken);
    // The first non-empty text answer of the method on the channels in order.
    QCoro::Task<QString> firstAnswer(QString method, QStringList channels, bool* failed = nullptr);
    QCoro::Task<QString> _getAuthTokenFromNative(bool* failed = nullptr);
    QCoro::Task<QString> _getRefreshTokenFromNative(bool* failed = nullptr);
    QCoro::Task<QString> _refreshAuthTokenFromNative(bool* failed = nullptr);

    veneer::EngineContext* context_ = nullptr;
    std::unique_ptr<net::AccessManager> http_;
    QString baseUrl_;
    int timeoutMs_ = 30000;
    QString token_;
    bool refreshing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace shellapi
