#pragma once
// The coin page's state: the history of one coin on one address, newest first.
#include "wallet/core/TranBean.h"

#include <QList>
#include <optional>
#include <variant>

struct CoinInfo {
    bool loading = false;
    std::optional<QList<TranBean>> tranList;

    bool operator==(const CoinInfo& other) const = default;
    QString toString() const;
};

struct CoinInfoInit { };
struct CoinInfoTranList {
    QList<TranBean> list;
};
using CoinInfoAction = std::variant<CoinInfoInit, CoinInfoTranList>;

CoinInfo reducer(const CoinInfo& state, const CoinInfoAction& action);
