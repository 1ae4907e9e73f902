#pragma once
// What the order detail knows and decides, without widgets: the order as the
// shop sent it (after the express-trace merge), the state table's reading of
// it, the express section, the amounts in hundredths, and the tolerant
// readers of the express texts. Main thread only.
#include "AfterSale.h"
#include "OrderStates.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace shop {

class OrderDetail {
public:
    explicit OrderDetail(QString orderId)
        : orderId(std::move(orderId))
    {
    }

    const QString orderId;
    std::optional<QJsonObject> order;
    bool loading = true;
    // The first load got no answer: the page says it failed and offers to
    // load again, where a refused one says the order does not exist.
    bool loadFailed = false;
    int loads = 0; // loads that have ended, good or not
    bool applyingRefund = false;
    bool submittingExpress = false;
    // A return waybill the shop did not take (refused, or no answer), by its
    // sub-order: the next waybill dialog of that sub-order opens with it, so
    // that nothing typed has to be typed again.
    std::optional<std::pair<QString, AfterSale::Waybill>> unsentWaybill;
    // The same for an after-sale application: its type, reason and pictures.
    std::optional<QJsonObject> unsentApplication;

    qint64 _orderStatus() const;
    qint64 _expressStatus() const;
    QString _expressStatusString() const;
    QString _statusText() const;
    QString _getStatusDesc() const;
    // The header's icon and colour and the bottom bar the state allows.
    OrderStates::DetailState headerState() const;

    QJsonObject firstSubOrder() const;
    QList<QJsonObject> subOrders() const;
    // The first sub-order's "id" as text; empty without one.
    QString subOrderId() const;

    struct TraceEntry {
        QString time;
        QString context;
    };
    struct Express {
        QString company;
        QString number;
        QList<TraceEntry> trace;
        bool shown() const { return !company.isEmpty() || !number.isEmpty() || !trace.isEmpty(); }
    };
    Express express() const;

    qint64 totalPayCents() const;
    qint64 expressFeeCents() const;
    // Shown only with a channel, an amount and a currency.
    struct PayChannel {
        QString channel;
        QString tag; // "USDT 12.35"
    };
    std::optional<PayChannel> payChannel() const;
    QString orderTimeText() const;
    QString addressLine() const;
    bool showsAddress() const;

    // An object, or a text holding one; none for anything else ("null", empty, bad JSON).
    static std::optional<QJsonObject> _parseExpressInfo(const QJsonValue& value);
    static bool _hasExpressTrace(const QJsonObject& subOrder);
    static QString _formatExpressTraceTime(const QJsonValue& value);
    // "createTime" of an order: milliseconds, or an ISO text (now when it does
    // not parse); empty for another kind.
    static QString orderTime(const QJsonValue& value);
    // The order with the first sub-order's trace, company and waybill taken
    // from the matching entry of the sub-order list reply when it has none.
    static QJsonObject _mergeExpressInfoFromOrderSubList(
        const QJsonObject& order, const QString& orderId, const QJsonObject& subListReply);
};

} // namespace shop
