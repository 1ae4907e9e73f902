#pragma once
// A quote of the second bridge provider: the tool that carries the transfer,
// its key, the amounts, the tokens, where the approval goes and the
// transaction request to sign.
#include <QString>
#include <QVariantMap>

struct LifiQuote {
    QString tool;
    QString key;
    QString fromAmount;
    QString toAmount;
    QString toAmountMin;
    QString fromTokenAddress;
    QString toTokenAddress;
    QString approvalAddress;
    QVariantMap transactionRequest;

    // The provider names a bridge by its key; older quotes only by the tool.
    QString bridgeKey() const { return key.isEmpty() ? tool.toLower() : key; }
    friend bool operator==(const LifiQuote&, const LifiQuote&) = default;
};
