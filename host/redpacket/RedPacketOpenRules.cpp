#include "redpacket/RedPacketOpenRules.h"

#include "os/JsonRead.h"
#include "redpacket/RedPacketAmounts.h"
#include "redpacket/RedPacketTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

using redpackettexts::text;

namespace redpacketopen {
namespace {
std::optional<QJsonObject> answered(const std::optional<QString>& reply)
{
    if (!reply)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(reply->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    if (JsonRead::int64(doc.object().value("code"), JsonRead::NumericText) != 0)
        return std::nullopt;
    return doc.object();
}

QString textOf(const QJsonValue& v)
{
    return JsonRead::text(v, JsonRead::Strings | JsonRead::Numbers).value_or(QString());
}
} // namespace

Decision decide(const std::optional<QString>& statusText, const std::optional<QString>& recordsText,
    const QString& ownUid, const QString& exclusiveFor)
{
    Decision d;
    const bool forSomeoneElse = !exclusiveFor.isEmpty() && exclusiveFor != ownUid;
    if (!statusText) {
        // No answer: the server decides at claim time.
        d.showOpenButton = !forSomeoneElse;
        if (forSomeoneElse)
            d.hint = text("hint_exclusive");
        return d;
    }
    const std::optional<QJsonObject> status = answered(statusText);
    if (!status)
        return d;
    const qint64 code = JsonRead::int64(status->value("status"), JsonRead::NumericText).value_or(0);
    const QString amount = textOf(status->value("amount"));
    QString currency = textOf(status->value("currency"));
    if (currency.isEmpty())
        currency = QStringLiteral("USDT");

    bool claimed = false;
    QString own;
    const std::optional<QJsonObject> records = answered(recordsText);
    if (records && !ownUid.isEmpty() && records->value("records").isArray()) {
        for (const QJsonValue& row : records->value("records").toArray()) {
            const QJsonArray r = row.toArray();
            if (!row.isArray() || r.size() < 2 || !r.at(1).isString())
                continue;
            if (r.at(1).toString() == ownUid) {
                claimed = true;
                if (r.size() >= 3)
                    own = textOf(r.at(2));
                break;
            }
        }
    }
    if (!amount.isEmpty())
        d.typeLine = redpacketamounts::withCurrency(redpacketamounts::leadingAmount(amount), currency);
    if (code == 3) {
        d.hint = text("expired");
        d.finalStatus = 3;
    } else if (code == 2) {
        d.hint = text("all_taken");
        d.finalStatus = 2;
    } else if (claimed) {
        d.hint = text("already_claimed");
        const QString shown = own.isEmpty() ? amount : own;
        if (!shown.isEmpty())
            d.claimedAmount = redpacketamounts::shortest(shown) + QLatin1Char(' ') + currency;
    } else if (code == 1 && forSomeoneElse) {
        d.hint = text("hint_exclusive");
    } else if (code == 1) {
        d.showOpenButton = true;
    } else {
        d.hint = text("not_in_force");
    }
    return d;
}

ClaimOutcome claimReply(bool ok, const QString& reply)
{
    ClaimOutcome out;
    if (!ok) {
        out.hint = text("err_claim_retry");
        out.showOpenButton = true;
        return out;
    }
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        out.hint = text("err_parse");
        out.showOpenButton = true;
        return out;
    }
    const QJsonObject o = doc.object();
    if (JsonRead::int64(o.value("code"), JsonRead::NumericText) != 0) {
        out.hint = textOf(o.value("message"));
        if (out.hint.isEmpty())
            out.hint = text("err_claim");
        // text-check: allow (words of the server's refusal texts)
        const QStringList gone { QStringLiteral("已领完"), QStringLiteral("已过期") };
        out.showOpenButton
            = std::none_of(gone.cbegin(), gone.cend(), [&out](const QString& word) { return out.hint.contains(word); });
        return out;
    }
    out.claimed = true;
    out.amount = textOf(o.value("claim_amount"));
    out.currency = textOf(o.value("currency"));
    if (out.currency.isEmpty())
        out.currency = QStringLiteral("USDT");
    out.shown = redpacketamounts::shortest(out.amount) + QLatin1Char(' ') + out.currency;
    return out;
}

QString senderLine(const QString& senderUid, const QString& senderName, const QString& ownUid)
{
    QString who = senderName.isEmpty() ? text("user") : senderName;
    if (!senderUid.isEmpty() && senderUid == ownUid)
        who = text("me");
    return text("of").arg(who);
}

QString typeWord(int packetType)
{
    switch (packetType) {
    case 2:
        return text("type_lucky");
    case 3:
        return text("type_exclusive");
    default:
        return text("type_normal");
    }
}

} // namespace redpacketopen
