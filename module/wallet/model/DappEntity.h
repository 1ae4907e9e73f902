#pragma once
// The dapp directory reply: banners, entries, the popular ones and the
// entries grouped by project type (groups in order of first appearance).
#include "wallet/model/BannerBean.h"
#include "wallet/model/DappChainEntity.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

struct DappEntity {
    std::optional<QList<BannerBean>> bannerList;
    std::optional<QList<DappChainEntity>> findList;
    std::optional<QList<DappChainEntity>> popularList;
    // Kept as an ordered list of (project type, entries); "unknown" for none.
    std::optional<QList<std::pair<QString, QList<DappChainEntity>>>> byProjectType;

    // Elements that are not objects are skipped; a "bannerList" or "findList"
    // that is not a list is ignored.
    static DappEntity fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
};
