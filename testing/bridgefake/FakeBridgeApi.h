#pragma once
// The bridge API on loopback, for tests and scripts/run: the four form POSTs
// (create order, configuration, deposit report, order list). Orders are
// answered with a ready transaction request or, as the real API mostly
// does, with the parts of the deposit call and a signature. Order lists come
// in the API's several shapes and pages; an order's status can follow a
// script (one step per list read). Any path can be made to redirect, and
// every answer can fail through the server's failure switches.
#include "bridgefake/NodePayout.h"
#include "httpfake/HttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QUrlQuery>
#include <memory>

namespace fakebridge {

class FakeBridgeApi {
public:
    static inline const QString kCreateOrder = QStringLiteral("/adc/html/crossChainBridge/10035.do");
    static inline const QString kConfig = QStringLiteral("/adc/html/crossChainBridge/10036.do");
    static inline const QString kCallback = QStringLiteral("/adc/html/crossChainBridge/10037.do");
    static inline const QString kOrderList = QStringLiteral("/adc/html/crossChainBridge/10038.do");

    enum class OrderForm { Signature, TxRequest };

    explicit FakeBridgeApi(fakehttp::HttpServer& server);

    // The routes the configuration lists.
    void setRoutes(const QJsonArray& routes) { routes_ = routes; }
    // How orders are answered. Signature: bizId (counting up), orderType 1,
    // the fee fields given, a 65-byte signature and dstChainId; TxRequest:
    // the object given, sent to the route's contract when it has no "to".
    void setOrderForm(OrderForm form, const QJsonObject& txRequest = {});
    void setOrderFee(bool enabled, const QString& feeAmount, const QString& feeReceiver);
    // The destination chain id the signature form carries.
    void setDstChainId(qint64 id) { dstChainId_ = id; }
    // The next answer on path is this envelope instead (a refusal, say).
    void answerOnceWith(const QString& path, const QJsonObject& envelope) { onceAnswers_.insert(path, envelope); }
    // Requests on path are answered 302 to location (relative or absolute).
    void redirect(const QString& path, const QString& location) { redirects_.insert(path, location); }
    // The list key of order lists: "list", "records", "orders" or "items"; inside "data" or not.
    void setListShape(const QString& key, bool insideData) { listKey_ = key, listInData_ = insideData; }

    // Orders of an address, newest first as the API lists them.
    void addOrder(const QString& address, const QJsonObject& order);
    // A deposit report makes a pending order for that hash under the order's
    // source address; list reads then walk the statuses given (the last one stays).
    void scriptStatus(const QString& hash, const QList<int>& statuses) { scripts_.insert(hash.toLower(), statuses); }
    // The script of the orders that deposit reports make from now on.
    void scriptDeposits(const QList<int>& statuses) { depositScript_ = statuses; }
    // Reported deposits are paid out on this node from the treasury (see
    // NodePayout): the order is done (status 2, with the amount received and
    // the payout's hash) once paid, failed (status 4) when it cannot be.
    void payOutOn(const QString& rpcUrl, const QString& treasury);

    // Form fields of the orders created and of the deposit reports, in order.
    QList<QUrlQuery> createdOrders() const { return created_; }
    QList<QUrlQuery> callbacks() const { return callbacks_; }
    int listReads() const { return listReads_; }

    static QByteArray envelope(const QJsonObject& body);

private:
    fakehttp::Response handle(const QString& path, const fakehttp::Request& request);
    fakehttp::Response createOrder(const QUrlQuery& form);
    fakehttp::Response orderList(const QUrlQuery& form);
    QJsonObject routeFor(const QString& fromChain, const QString& toChain) const;
    void payOut(const QUrlQuery& order, const QString& hash);

    fakehttp::HttpServer& server_;
    QJsonArray routes_;
    OrderForm form_ = OrderForm::Signature;
    QJsonObject txRequest_;
    bool feeEnabled_ = false;
    QString feeAmount_ = QStringLiteral("0");
    QString feeReceiver_;
    qint64 dstChainId_ = 0;
    qint64 nextBizId_ = 1001;
    QHash<QString, QJsonObject> onceAnswers_;
    QHash<QString, QString> redirects_;
    QString listKey_ = QStringLiteral("list");
    bool listInData_ = true;
    QHash<QString, QList<QJsonObject>> orders_; // lower-case address
    QHash<QString, QList<int>> scripts_;
    QList<int> depositScript_;
    QHash<QString, QString> pendingOwners_; // order id to owner, between order and deposit
    QList<QUrlQuery> created_;
    QList<QUrlQuery> callbacks_;
    int listReads_ = 0;
    std::unique_ptr<NodePayout> payout_;
};

} // namespace fakebridge
