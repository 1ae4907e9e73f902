#pragma once
// Merges token rows of one chain whose contracts are the same address in
// another letter case (on EVM chains) or the same text: the lowest token id
// stays; the others move their balances to it and are removed softly.
#include "wallet/core/ServiceLife.h"
#include "wallet/core/StaticTableChain.h"
#include "wallet/data/statictable/StaticTableAssociation.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class DaoManager;

class StaticTableTokenMergeService {
public:
    using ChainTable = QList<QPair<QString, StaticTableChain>>;

    StaticTableTokenMergeService(DaoManager& daoManager, std::function<QHash<qint64, int>()> chainFamilies)
        : daoManager_(daoManager)
        , chainFamilies_(std::move(chainFamilies))
    {
    }

    QCoro::Task<void> mergeDuplicateTokensByChainContract();

    // Trimmed; on family 60 (number or text) the checksum form, or the trimmed
    // text when that fails; other families keep their letter case.
    static QString normalizeContractForKey(const QVariant& family, const QString& contract);
    // scnId ":" the contract normalised with the family of its static chain.
    static QString associationDedupKey(const StaticTableAssociation& association, const ChainTable& chains);

private:
    DaoManager& daoManager_;
    std::function<QHash<qint64, int>()> chainFamilies_;
    ServiceLife life_; // last: it ends first
};
