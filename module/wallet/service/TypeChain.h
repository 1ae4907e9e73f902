#pragma once
// One network group offered for a private-key import: "EVM" with every EVM
// chain, or a single other chain. Equal when the names are equal.
#include "wallet/model/ChainBean.h"

#include <QList>
#include <QString>
#include <memory>

struct TypeChain {
    QString name;
    QString icon;
    QList<std::shared_ptr<ChainBean>> chains;

    bool operator==(const TypeChain& other) const { return name == other.name; }

    // The groups of a chain map (in map order): "EVM" first (with the icon of
    // the chain whose network id is 1), then every other chain by chain id.
    static QList<TypeChain> groupsOf(const QList<std::shared_ptr<ChainBean>>& chains);
};
