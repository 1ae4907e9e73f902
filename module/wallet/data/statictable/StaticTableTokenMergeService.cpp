#include "wallet/data/statictable/StaticTableTokenMergeService.h"

#include "wallet/core/AddressFormatter.h"
#include "wallet/data/db/DaoManager.h"

#include <algorithm>

QString StaticTableTokenMergeService::normalizeContractForKey(const QVariant& family, const QString& contract)
{
    const QString trimmed = contract.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (family.isValid() && family.toString() == QLatin1String("60")) {
        try {
            return AddressFormatter::toEIP55(trimmed);
        } catch (const std::exception&) {
            return trimmed;
        }
    }
    return trimmed;
}

QString StaticTableTokenMergeService::associationDedupKey(
    const StaticTableAssociation& association, const ChainTable& chains)
{
    QVariant family;
    for (const auto& [key, chain] : chains)
        if (key == association.scnId.value_or(QString())) {
            if (chain.chainID)
                family = *chain.chainID;
            break;
        }
    return association.scnId.value_or(QString()) + QLatin1Char(':')
        + normalizeContractForKey(family, association.contractId.value_or(QString()));
}

QCoro::Task<void> StaticTableTokenMergeService::mergeDuplicateTokensByChainContract()
{
    const ServiceLife::Watch alive = life_.watch();
    const QList<Token> tokens = co_await daoManager_.tokenDao().getTokenList();
    alive.check();
    const QHash<qint64, int> families = chainFamilies_ ? chainFamilies_() : QHash<qint64, int>();
    QList<QString> order;
    QHash<QString, QList<Token>> groups;
    for (const Token& token : tokens) {
        if (token.status() == -1)
            continue;
        const auto family = families.constFind(token.cId());
        const QString key = QString::number(token.cId()) + QLatin1Char(':')
            + normalizeContractForKey(
                family == families.cend() ? QVariant() : QVariant(*family), token.contractAddress());
        if (!groups.contains(key))
            order << key;
        groups[key] << token;
    }
    for (const QString& key : order) {
        QList<Token> group = groups.value(key);
        if (group.size() < 2)
            continue;
        std::sort(group.begin(), group.end(), [](const Token& a, const Token& b) { return a.tokenId() < b.tokenId(); });
        const qint64 kept = group.first().tokenId();
        for (qsizetype i = 1; i < group.size(); ++i) {
            alive.check();
            const qint64 duplicate = group.at(i).tokenId();
            auto move = daoManager_.balanceDao().attachedDatabase.run<void>([kept, duplicate](Connection& c) {
                c.execute(QStringLiteral("DELETE FROM balances WHERE token_id = ? AND aa_id IN (SELECT aa_id FROM "
                                         "balances WHERE token_id = ?)"),
                    { qlonglong(duplicate), qlonglong(kept) });
                c.execute(QStringLiteral("UPDATE balances SET token_id = ? WHERE token_id = ?"),
                    { qlonglong(kept), qlonglong(duplicate) });
            });
            co_await std::move(move);
            alive.check();
            TokensCompanion removed;
            removed.setStatus(-1);
            co_await daoManager_.tokenDao().updateToken(duplicate, removed);
        }
    }
}
