#pragma once
// The form of a bridge order: the chains (bridge chain names, or network ids
// as decimal text), both addresses, the amount in whole USDT as typed, and
// the source system.
#include <QString>

struct VeskCreateOrderRequest {
    QString fromChain;
    QString toChain;
    QString fromAddress;
    QString toAddress;
    QString amount;
    int sourceSystem = 1;
};
