#pragma once
// The records tab's state: every stored transaction of the current wallet,
// newest first. An absent list means nothing has loaded yet.
#include "wallet/core/TranBean.h"

#include <QList>
#include <optional>
#include <variant>

struct TransactionList {
    bool loading = false;
    std::optional<QList<TranBean>> tranList;
    QString error; // empty when there is none; only ever cleared

    bool operator==(const TransactionList& other) const = default;
    QString toString() const;
};

struct TransactionListInit { };
struct TransactionListTranList {
    QList<TranBean> list;
};
using TransactionListAction = std::variant<TransactionListInit, TransactionListTranList>;

TransactionList reducer(const TransactionList& state, const TransactionListAction& action);
