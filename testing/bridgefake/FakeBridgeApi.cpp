#include "bridgefake/FakeBridgeApi.h"

#include <QJsonDocument>

namespace fakebridge {

namespace {

QUrlQuery formOf(const fakehttp::Request& request)
{
    // Form bodies encode blanks as "+".
    QByteArray body = request.body;
    body.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(body));
}

QString field(const QUrlQuery& form, const char* key)
{
    return form.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

} // namespace

FakeBridgeApi::FakeBridgeApi(fakehttp::HttpServer& server)
    : server_(server)
{
    for (const QString& path : { kCreateOrder, kConfig, kCallback, kOrderList }) {
        server_.route("POST", path, [this, path](const fakehttp::Request& r) { return handle(path, r); });
        // The target of a redirect is read with GET.
        server_.route("GET", path + QStringLiteral("/moved"),
            [this, path](const fakehttp::Request& r) { return handle(path, r); });
    }
}

QByteArray FakeBridgeApi::envelope(const QJsonObject& body)
{
    QJsonObject out = body;
    if (!out.contains(QLatin1String("code")))
        out.insert(QStringLiteral("code"), 0);
    if (!out.contains(QLatin1String("respCode")))
        out.insert(QStringLiteral("respCode"), QStringLiteral("00000"));
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

void FakeBridgeApi::setOrderForm(OrderForm form, const QJsonObject& txRequest)
{
    form_ = form;
    txRequest_ = txRequest;
}

void FakeBridgeApi::setOrderFee(bool enabled, const QString& feeAmount, const QString& feeReceiver)
{
    feeEnabled_ = enabled;
    feeAmount_ = feeAmount;
    feeReceiver_ = feeReceiver;
}

void FakeBridgeApi::addOrder(const QString& address, const QJsonObject& order)
{
    orders_[address.toLower()].prepend(order);
}

fakehttp::Response FakeBridgeApi::handle(const QString& path, const fakehttp::Request& request)
{
    if (request.method == "POST" && redirects_.contains(path)) {
        fakehttp::Response moved;
        moved.status = 302;
        moved.headers << qMakePair(QByteArray("Location"), redirects_.value(path).toUtf8());
        return moved;
    }
    if (onceAnswers_.contains(path))
        return fakehttp::Response::json(QJsonDocument(onceAnswers_.take(path)).toJson(QJsonDocument::Compact));
    const QUrlQuery form = request.method == "GET" ? request.query : formOf(request);
    if (path == kConfig)
        return fakehttp::Response::json(envelope({ { QStringLiteral("list"), routes_ } }));
    if (path == kCreateOrder)
        return createOrder(form);
    if (path == kCallback) {
        callbacks_ << form;
        const QString hash = field(form, "hash");
        if (!depositScript_.isEmpty())
            scripts_.insert(hash.toLower(), depositScript_);
        // The order placed last becomes the deposit's order.
        if (!created_.isEmpty()) {
            const QUrlQuery& order = created_.last();
            const QString owner = field(order, "fromAddress");
            addOrder(owner,
                QJsonObject { { QStringLiteral("fromChain"), field(order, "fromChain") },
                    { QStringLiteral("toChain"), field(order, "toChain") },
                    { QStringLiteral("amount"), field(order, "amount") }, { QStringLiteral("status"), 1 },
                    { QStringLiteral("sourceTxHash"), hash } });
            if (payout_)
                payOut(order, hash);
        }
        return fakehttp::Response::json(envelope({}));
    }
    return orderList(form);
}

void FakeBridgeApi::payOutOn(const QString& rpcUrl, const QString& treasury)
{
    payout_ = std::make_unique<NodePayout>(rpcUrl, treasury);
}

void FakeBridgeApi::payOut(const QUrlQuery& order, const QString& hash)
{
    const QString owner = field(order, "fromAddress").toLower();
    const QJsonObject route = routeFor(field(order, "fromChain"), field(order, "toChain"));
    NodePayout::Order o { hash, route.value(QLatin1String("contractAddress")).toString(),
        route.value(QLatin1String("usdtContractAddress")).toString(), field(order, "toAddress"), field(order, "amount"),
        route.value(QLatin1String("feeValue")).toString() };
    payout_->pay(o, [this, owner, hash](const QString& payoutHash, const QString& paidOrReason) {
        for (QJsonObject& listed : orders_[owner]) {
            if (listed.value(QLatin1String("sourceTxHash")).toString().compare(hash, Qt::CaseInsensitive) != 0)
                continue;
            if (payoutHash.isEmpty()) {
                listed.insert(QStringLiteral("status"), 4);
                listed.insert(QStringLiteral("reason"), paidOrReason);
            } else {
                listed.insert(QStringLiteral("status"), 2);
                listed.insert(QStringLiteral("actualAmount"), paidOrReason);
                listed.insert(QStringLiteral("destTxHash"), payoutHash);
            }
        }
    });
}

QJsonObject FakeBridgeApi::routeFor(const QString& fromChain, const QString& toChain) const
{
    for (const QJsonValue& value : routes_) {
        const QJsonObject route = value.toObject();
        if (route.value(QLatin1String("fromChain")).toString() == fromChain
            && route.value(QLatin1String("toChain")).toString() == toChain)
            return route;
    }
    return {};
}

fakehttp::Response FakeBridgeApi::createOrder(const QUrlQuery& form)
{
    created_ << form;
    const qint64 bizId = nextBizId_++;
    if (form_ == OrderForm::TxRequest) {
        QJsonObject tx = txRequest_;
        if (!tx.contains(QLatin1String("to")))
            tx.insert(QStringLiteral("to"),
                routeFor(field(form, "fromChain"), field(form, "toChain")).value(QLatin1String("contractAddress")));
        return fakehttp::Response::json(
            envelope({ { QStringLiteral("data"), QJsonObject { { QStringLiteral("txRequest"), tx } } } }));
    }
    QString signature = QStringLiteral("0x");
    for (int i = 0; i < 65; ++i)
        signature += QStringLiteral("%1").arg((bizId + i) % 256, 2, 16, QLatin1Char('0'));
    QJsonObject data { { QStringLiteral("bizId"), bizId }, { QStringLiteral("orderType"), 1 },
        { QStringLiteral("signature"), signature }, { QStringLiteral("feeEnabled"), feeEnabled_ },
        { QStringLiteral("feeAmount"), feeAmount_ }, { QStringLiteral("feeReceiver"), feeReceiver_ } };
    if (dstChainId_)
        data.insert(QStringLiteral("dstChainId"), dstChainId_);
    return fakehttp::Response::json(envelope({ { QStringLiteral("data"), data } }));
}

fakehttp::Response FakeBridgeApi::orderList(const QUrlQuery& form)
{
    ++listReads_;
    const QString address = field(form, "address").toLower();
    const int page = qMax(1, field(form, "page").toInt());
    const int pageSize = qMax(1, field(form, "pageSize").toInt());
    QList<QJsonObject>& orders = orders_[address];
    for (QJsonObject& order : orders) {
        const QString hash = order.value(QLatin1String("sourceTxHash")).toString().toLower();
        auto script = scripts_.find(hash);
        if (script == scripts_.end() || script->isEmpty())
            continue;
        order.insert(QStringLiteral("status"), script->size() > 1 ? script->takeFirst() : script->first());
    }
    QJsonArray list;
    for (int i = (page - 1) * pageSize; i < orders.size() && i < page * pageSize; ++i)
        list.append(orders.at(i));
    const QJsonObject inner { { listKey_, list }, { QStringLiteral("total"), int(orders.size()) } };
    return fakehttp::Response::json(envelope(listInData_ ? QJsonObject { { QStringLiteral("data"), inner } } : inner));
}

} // namespace fakebridge
