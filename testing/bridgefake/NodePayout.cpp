#include "bridgefake/NodePayout.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <boost/multiprecision/cpp_int.hpp>
#include <sstream>

namespace fakebridge {

namespace {

using BigInt = boost::multiprecision::cpp_int;

BigInt fromHex(QString hex)
{
    if (hex.startsWith(QLatin1String("0x")))
        hex.remove(0, 2);
    BigInt n = 0;
    for (QChar c : hex)
        n = n * 16 + QString(c).toInt(nullptr, 16);
    return n;
}

QString word(const BigInt& n)
{
    std::stringstream out;
    out << std::hex << n;
    return QString::fromStdString(out.str()).rightJustified(64, QLatin1Char('0'));
}

QString addressWord(QString address)
{
    if (address.startsWith(QLatin1String("0x")))
        address.remove(0, 2);
    return address.toLower().rightJustified(64, QLatin1Char('0'));
}

QString decimalOf(const BigInt& units, int decimals)
{
    QString digits = QString::fromStdString(units.str()).rightJustified(decimals + 1, QLatin1Char('0'));
    QString whole = digits.left(digits.size() - decimals);
    QString fraction = digits.right(decimals);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

} // namespace

NodePayout::NodePayout(QString rpcUrl, QString treasury)
    : rpcUrl_(std::move(rpcUrl))
    , treasury_(std::move(treasury))
{
}

QString NodePayout::toUnits(const QString& text, int decimals)
{
    static const QRegularExpression plain(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = plain.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()) || m.captured(2).size() > decimals)
        return {};
    const QString digits = m.captured(1) + m.captured(2).leftJustified(decimals, QLatin1Char('0'));
    return QString::fromStdString(BigInt(digits.isEmpty() ? "0" : digits.toStdString()).str());
}

void NodePayout::call(
    const QString& method, const QJsonArray& params, std::function<void(const QJsonValue&, QString)> then)
{
    QNetworkRequest request { QUrl(rpcUrl_) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject body { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") }, { QStringLiteral("id"), nextId_++ },
        { QStringLiteral("method"), method }, { QStringLiteral("params"), params } };
    QNetworkReply* reply = net_.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, method, then = std::move(then)] {
        reply->deleteLater();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (reply->error() != QNetworkReply::NoError)
            return then({}, method + QStringLiteral(": ") + reply->errorString());
        if (answer.contains(QLatin1String("error")))
            return then({},
                method + QStringLiteral(": ")
                    + answer.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString());
        then(answer.value(QLatin1String("result")), {});
    });
}

void NodePayout::receiptOf(const QString& hash, std::function<void(const QJsonValue&, QString)> then, int looksLeft)
{
    call(QStringLiteral("eth_getTransactionReceipt"), { hash },
        [this, hash, then = std::move(then), looksLeft](const QJsonValue& receipt, const QString& error) mutable {
            // The node mines a send just after it answers: until then the
            // transaction has no receipt, which says nothing of its outcome.
            if (error.isEmpty() && receipt.isNull() && looksLeft > 1) {
                QTimer::singleShot(kReceiptLookMs, &net_, [this, hash, then = std::move(then), looksLeft]() mutable {
                    receiptOf(hash, std::move(then), looksLeft - 1);
                });
                return;
            }
            then(receipt, error);
        });
}

void NodePayout::pay(const Order& order, Done done)
{
    receiptOf(order.depositHash, [this, order, done](const QJsonValue& receipt, const QString& error) {
        if (!error.isEmpty())
            return done({}, error);
        const QJsonObject r = receipt.toObject();
        if (r.value(QLatin1String("status")).toString() != QLatin1String("0x1"))
            return done({}, QStringLiteral("the deposit did not succeed"));
        if (r.value(QLatin1String("to")).toString().compare(order.bridgeContract, Qt::CaseInsensitive) != 0)
            return done({}, QStringLiteral("the deposit did not go to the bridge contract"));
        // decimals()
        call(QStringLiteral("eth_call"),
            { QJsonObject { { QStringLiteral("to"), order.token }, { QStringLiteral("data"), "0x313ce567" } },
                QStringLiteral("latest") },
            [this, order, done](const QJsonValue& value, const QString& error) {
                if (!error.isEmpty())
                    return done({}, error);
                const int decimals = int(fromHex(value.toString()));
                const QString amount = toUnits(order.amountText, decimals);
                const QString fee = toUnits(order.feeText, decimals);
                if (amount.isEmpty() || fee.isEmpty())
                    return done({}, QStringLiteral("the order's amount or the route's fee is no number"));
                const BigInt paid = BigInt(amount.toStdString()) - BigInt(fee.toStdString());
                if (paid <= 0)
                    return done({}, QStringLiteral("the amount does not cover the fee"));
                // transfer(receiver, paid)
                const QString data = QStringLiteral("0xa9059cbb") + addressWord(order.receiver) + word(paid);
                call(QStringLiteral("eth_sendTransaction"),
                    { QJsonObject { { QStringLiteral("from"), treasury_ }, { QStringLiteral("to"), order.token },
                        { QStringLiteral("data"), data } } },
                    [this, done, paid, decimals](const QJsonValue& hash, const QString& error) {
                        if (!error.isEmpty())
                            return done({}, error);
                        // Its receipt tells whether the transfer went through.
                        receiptOf(hash.toString(),
                            [done, hash, paid, decimals](const QJsonValue& receipt, const QString& error) {
                                if (!error.isEmpty())
                                    return done({}, error);
                                if (receipt.toObject().value(QLatin1String("status")).toString()
                                    != QLatin1String("0x1"))
                                    return done({}, QStringLiteral("the treasury's transfer failed"));
                                done(hash.toString(), decimalOf(paid, decimals));
                            });
                    });
            });
    });
}

} // namespace fakebridge
