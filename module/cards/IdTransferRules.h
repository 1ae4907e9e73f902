#pragma once
// What the transfer-by-e-mail page decides, without widgets: the balances of
// the user record, the amount field's filter, the field checks, the checks
// before the confirmation, and the client request id of a confirmed
// transfer. Value types; any thread.
#include "cards/CardMoney.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

namespace cards {

struct IdTransferRules {
    // "USDT", "USD", "HKD", in this order.
    static QStringList currencies();
    // Their balances from "usdt_amount", "usd_amount" and "hkd_amount" (0 when missing or not a number).
    static QMap<QString, Decimal> balances(const QJsonObject& data);
    // The part of a typed text that matches ^\d*\.?\d{0,2} from its start.
    static QString filterAmount(const QString& text);
    // Two decimals with the integer digits grouped by three ("1,234,567.50").
    static QString formatAmount(const Decimal& value);

    enum class Email { Ok, Empty, Invalid };
    static Email checkEmail(const QString& text);
    enum class Amount { Ok, Empty, NotPositive };
    static Amount checkAmount(const QString& text);
    enum class Submit { Ok, ToSelf, Insufficient };
    // After the field checks: the recipient (trimmed) against the own
    // address without regard to case, then the amount against the balance
    // (an amount equal to it passes).
    static Submit submitCheck(
        const QString& recipient, const QString& ownEmail, const QString& amountText, const Decimal& balance);

    // A new random version 4 UUID in its 36-character form.
    static QString newRequestId();
};

// The client request id of one confirmed transfer: made when the user
// confirms, and reused when the same transfer is confirmed again after the
// request failed without an answer (the server may have booked it), so that
// the server books it once. A changed transfer, or any answer of the server,
// starts a new id.
class TransferAttempt {
public:
    QString requestIdFor(const QString& recipient, const QString& currency, const QString& amount);
    // The server answered (booked or refused): the next confirmation is a new transfer.
    void answered() { pending_.clear(); }

private:
    QString pending_;
    QString key_;
};

} // namespace cards
