#pragma once
// The wallet services' record of one transaction as the history screens show it.
// Only what the transactions store reads is here.
#include <QString>
#include <QVariantList>
#include <optional>

struct TranBean {
    std::optional<qint64> id;   // row id of its "transactions" row, absent until stored
    QString from;
    QString to;
    QString amount = QStringLiteral("0"); // decimal text of an arbitrary-precision integer
    QString hash;
    QString blockHash;
    QString blockNumber;
    QString fee = QStringLiteral("0");
    QString gasPrice = QStringLiteral("0");
    int status = -1;            // -1 submitted, 0 confirmed, 1 failed, 2 waiting for confirmations
    qint64 time = 0;            // Unix seconds
    int type = 0;               // 1 contract call, 0 plain transfer
    qint64 cId = 0;
    qint64 aaId = 0;
    QString contract = QStringLiteral("coin");
    std::optional<QVariantList> approveList;
};
