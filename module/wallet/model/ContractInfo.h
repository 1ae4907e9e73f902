#pragma once
// Token metadata as the chains and the token rows give it. Two values are
// equal when their contract texts are equal exactly.
#include "wallet/model/TokenBean.h"

#include <QString>
#include <optional>

class Token;

struct ContractInfo {
    std::optional<qint64> tokenId;
    QString address; // contract address (mint or coin type on some chains)
    QString precision; // decimals as decimal text
    QString name;
    QString symbol;

    static ContractInfo fromTokenBean(const TokenBean& bean);
    static ContractInfo fromTokenDb(const Token& row);
    bool operator==(const ContractInfo& other) const { return address == other.address; }
};

size_t qHash(const ContractInfo& info, size_t seed = 0);
