#pragma once
// What a node tells of a token contract. Two values are equal when their
// contract addresses are (exactly, case included).
#include <QString>
#include <optional>

class Token;
struct TokenBean;

struct ContractInfo {
    std::optional<qint64> tokenId; // set only when made from a token record
    QString address;
    QString precision; // decimals as decimal text
    QString name;
    QString symbol;

    static ContractInfo fromTokenBean(const TokenBean& bean);
    static ContractInfo fromTokenDb(const Token& token);

    bool operator==(const ContractInfo& other) const { return address == other.address; }
    bool operator!=(const ContractInfo& other) const { return !(*this == other); }
};
