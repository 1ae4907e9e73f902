#pragma once
// One coin of the wallet home's list: the balance lines of one static coin
// across chains (MutilChainUtils builds it). Compared by identity.
#include "wallet/model/AssetBean.h"

#include <QList>
#include <QString>
#include <optional>

struct MutilChainAssetBean {
    QList<AssetBean> assets; // first line first
    qint64 orderBy = 0;
    QString amount; // the single line's text, or the exact sum of the lines'
    QString symbol;
    QString logo;
    QString price;
    bool isToken = false;
    QString chainIcon; // "-" for a group of several lines
    QString name;
    std::optional<QString> address; // single-chain rows only
    qint64 cId = 0;
    std::optional<qint64> aaId; // single-chain rows only
    QString valuation;
};
