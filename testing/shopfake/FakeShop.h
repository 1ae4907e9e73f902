#pragma once
// The shop API on loopback, beside the finance fake on the same server (which
// keeps the two payment routes and the money). Holds a catalogue with stock,
// the user's delivery addresses, the area tree and the supply platform's
// regions, and orders: placed awaiting payment (status 1), paid once the
// finance fake says so (status 2), then moved by the test through shipping
// with an express trace, delivery, and after-sales (apply, agree, return
// waybill, refund). Prices are kept in hundredths, so totals are exact. The
// catalogue is priced in yuan (or per currency where a product says so); an
// order is paid in the currency chosen, converted at the finance side's rates.
#include "FakeFinance.h"
#include "httpfake/HttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <functional>
#include <optional>

namespace fakeshop {

class FakeShop {
public:
    FakeShop(fakehttp::HttpServer& server, fakefinance::FakeFinance& finance);

    // A small catalogue, the area tree and the regions (the default state).
    void seed();
    void addCategory(const QString& id, const QString& name);
    // One product with its variants ({"id", "name", "price" as text, "stock"}).
    void addProduct(const QJsonObject& product);
    int stock(const QString& specsId) const;
    void setExpressFee(const QString& fee) { expressFeeCents_ = cents(fee); }
    // While on, the user's requests on path (orders, addresses, after-sales)
    // are carried out and their answers lost on the way: the connection
    // closes without a reply, and the client may send the request again.
    void loseAnswers(const QString& path, bool lose);

    QJsonArray addresses() const { return addresses_; }
    // The orders as the shop holds them, status synced with the payment.
    QJsonObject order(const QString& orderId);
    QStringList orderIds() const { return orderIds_; }

    // The seller's side: ships a sub-order with a waybill, adds a trace entry
    // (newest first), marks it delivered, agrees to or refunds an after-sale.
    void ship(const QString& orderSubId, const QString& company, const QString& number);
    void addTrace(const QString& orderSubId, const QString& time, const QString& context);
    void deliver(const QString& orderSubId);
    void agreeRefund(const QString& orderSubId);
    void refund(const QString& orderSubId);
    QList<QString> uploads() const { return uploads_; }

    // The addresses, orders and stock as JSON, for a later run to start
    // from; restoring (after seed) replaces them.
    QJsonObject saveState() const;
    void restoreState(const QJsonObject& state);

    static qint64 cents(const QString& decimal);
    static QString decimal(qint64 cents);
    // The variant's price in hundredths of the currency when the product is
    // priced in it (its "supportedCurrencies"); none when it is priced in yuan.
    static std::optional<qint64> priceIn(const QJsonObject& product, const QJsonObject& spec, const QString& currency);
    // Hundredths of yuan in hundredths of the currency, at the finance side's
    // rates, rounded half up to the cent.
    static qint64 yuanIn(qint64 yuanCents, const QString& currency);

private:
    void addRoutes();
    // A route of the user's own addresses, orders and after-sales: refused
    // with 401 without the live token of a login, when the finance side wants
    // one, as the operator's server refuses it.
    void routeForUser(const QByteArray& method, const QString& path, fakehttp::HttpServer::Handler handler);
    // Runs edit on the sub-order and its order, and stores both; false when there is none.
    bool editSub(const QString& orderSubId, const std::function<void(QJsonObject& order, QJsonObject& sub)>& edit);
    void syncPayment(QJsonObject& order);
    fakehttp::Response createOrder(const fakehttp::Request& request);

    fakehttp::HttpServer& server_;
    fakefinance::FakeFinance& finance_;
    QJsonArray categories_;
    QList<QJsonObject> products_;
    QHash<QString, int> stock_; // variant id -> units left
    QJsonArray areas_;
    QHash<qint64, QJsonArray> regions_; // parent id -> children
    QJsonArray addresses_;
    QHash<QString, QJsonObject> orders_;
    QStringList orderIds_; // oldest first
    QList<QString> uploads_;
    qint64 expressFeeCents_ = 0;
    int serial_ = 0;
    QSet<QString> losingAnswers_;
};

} // namespace fakeshop
