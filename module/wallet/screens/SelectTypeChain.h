#pragma once
// The network picker by chain type ("/select_type_chain"): "EVM" first (every
// EVM chain as one entry), then each other chain by chain id. The entry equal
// to the current one carries the check mark; a tap closes the route with
// that TypeChain. Rows are "selectTypeChain.row<i>".
#include "wallet/service/TypeChain.h"

#include <QWidget>
#include <optional>

class SelectTypeChain : public QWidget {
public:
    SelectTypeChain(const QList<std::shared_ptr<ChainBean>>& chains, std::optional<TypeChain> current, QWidget* parent = nullptr);
    const QList<TypeChain>& entries() const { return entries_; }

private:
    QList<TypeChain> entries_;
};
