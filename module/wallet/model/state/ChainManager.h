#pragma once
// The network list's state: the chains, ordered by c_id.
#include "wallet/model/ChainBean.h"

#include <QList>
#include <memory>
#include <variant>

struct ChainManager {
    QList<std::shared_ptr<ChainBean>> chainList;

    bool operator==(const ChainManager& other) const = default;
    QString toString() const;
};

struct ChainManagerInit { };
struct UpdateChainList {
    QList<std::shared_ptr<ChainBean>> list;
};
using ChainManagerAction = std::variant<ChainManagerInit, UpdateChainList>;

ChainManager reducer(const ChainManager& state, const ChainManagerAction& action);
