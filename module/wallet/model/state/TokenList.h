#pragma once
// The token management page's state: the wallet's token lines on one chain,
// each a token with its balance row. Absent until the first load.
#include "wallet/data/db/WalletSchema.h"
#include "wallet/data/remote/rpc/Pair.h"
#include "wallet/model/TokenBean.h"

#include <QList>
#include <optional>
#include <variant>

using TokenBalancePair = Pair<TokenBean, Balance>;

struct TokenList {
    std::optional<QList<TokenBalancePair>> tokenList;

    bool operator==(const TokenList& other) const = default;
    QString toString() const;
};

struct TokenListInit { };
struct UpdateTokenList {
    QList<TokenBalancePair> list;
};
using TokenListAction = std::variant<TokenListInit, UpdateTokenList>;

TokenList reducer(const TokenList& state, const TokenListAction& action);
