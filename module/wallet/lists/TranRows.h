#pragma once
// The decisions of the wallet's transaction rows (the records tab and the
// coin pages), without widgets: one row per transaction, the row's title,
// the other party, the signed amount and the time. Pure functions; any thread.
#include "wallet/core/TranBean.h"

#include <QList>
#include <QString>
#include <functional>

struct TranRows {
    // Looks a Chinese source text up in the wallet's language.
    using Translate = std::function<QString(const QString&)>;

    // One record per transaction: records share a row when their chain and
    // transaction id (trimmed, letter case aside) are the same; a blank id is
    // a row of its own. A row shows its first record that is not the chain's
    // coin (a token transfer rather than its fee), else its first record.
    // Rows keep the order of their first record.
    static QList<TranBean> merge(const QList<TranBean>& records);

    // The records tab's title: "合约调用" for a contract call, "收款" when
    // received, else "转账" with " (待签名)" at status -2 and " (待广播)" at
    // status -1 without a transaction id.
    static QString recordsTitle(const TranBean& tran, const Translate& i18nOf);
    // The coin page's title: the same without the pending suffix.
    static QString coinTitle(const TranBean& tran, const Translate& i18nOf);
    // The sender of a received transfer, the recipient otherwise.
    static QString otherParty(const TranBean& tran);
    // "+" or "-", a blank, the amount's list text with a zero-width space
    // between its characters (so it can be cut anywhere), and a blank.
    static QString amountText(const TranBean& tran);
    // "yyyy-MM-dd HH:mm" in local time.
    static QString timeText(const TranBean& tran);
};
