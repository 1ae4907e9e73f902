#pragma once
// One token of a chain, prepared for display.
#include <QString>

class Token;

struct TokenBean {
    qint64 tokenId = 0;
    qint64 coinId = 0;
    QString name;
    QString symbol;
    qint64 cId = 0;
    QString address; // contract address
    int decimals = 0;
    QString coinUrl;
    int status = 0;
    qint64 orderBy = 0;

    // coinUrl is the row's logo, or fallbackIcon with its first "$address"
    // replaced by the contract when the row has none.
    static TokenBean fromTable(const Token& row, const QString& fallbackIcon, qint64 orderBy);

    // Same chain and the same contract text, letter case included.
    bool operator==(const TokenBean& other) const { return cId == other.cId && address == other.address; }
    QString toString() const;
};

size_t qHash(const TokenBean& bean, size_t seed = 0);
