#pragma once
// The network picker by row id ("/select_chain"): one row per given id in
// the given order, named from the chain table, "全部" for an id without a
// chain; the current id carries the check mark; a tap closes the route with
// the id. Rows are "selectChain.row<i>".
#include "wallet/model/ChainBean.h"

#include <QWidget>
#include <memory>
#include <optional>

class SelectChain : public QWidget {
public:
    SelectChain(const QList<qint64>& ids, std::optional<qint64> current, const QList<std::shared_ptr<ChainBean>>& chains,
                QWidget* parent = nullptr);
};
