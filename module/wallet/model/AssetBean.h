#pragma once
// One balance line: a coin or token of one address. The amount object is
// shared, and equality asks for that very object.
#include "wallet/utils/AmountFormatter.h"

#include <QString>
#include <memory>
#include <optional>

struct AssetBean {
    AssetBean() = default;
    // A line with its amount: the default amount is not made only to be replaced.
    explicit AssetBean(std::shared_ptr<const AmountFormatter> amount)
        : amount(std::move(amount))
    {
    }

    std::optional<qint64> balanceId; // absent for lines not backed by a row
    qint64 cId = 0;
    qint64 aaId = 0;
    qint64 tokenId = -1; // -1 for the native coin
    QString logo;
    QString name;
    QString symbol;
    std::shared_ptr<const AmountFormatter> amount = std::make_shared<AmountFormatter>(AmountFormatter::of(0, 18));
    QString price = QStringLiteral("0");
    QString valuation = QStringLiteral("0");
    QString contractAddress; // empty for the native coin
    std::optional<qint64> coinId;
    int status = 1; // 1 shown, 0 hidden
    qint64 orderBy = 0;

    bool isToken() const { return tokenId != -1; }
    bool operator==(const AssetBean& other) const
    {
        return logo == other.logo && name == other.name && symbol == other.symbol && amount == other.amount
            && isToken() == other.isToken() && contractAddress == other.contractAddress;
    }
    QString toString() const;
};

size_t qHash(const AssetBean& bean, size_t seed = 0);
