#include "wallet/model/DappEntity.h"

#include <QJsonArray>

DappEntity DappEntity::fromJson(const QJsonObject& json)
{
    DappEntity e;
    const QJsonValue banners = json.value(QStringLiteral("bannerList"));
    if (banners.isArray()) {
        QList<BannerBean> list;
        for (const QJsonValue& v : banners.toArray())
            if (v.isObject())
                list.append(BannerBean::fromJson(v.toObject()));
        e.bannerList = list;
    }
    const QJsonValue find = json.value(QStringLiteral("findList"));
    if (find.isArray()) {
        QList<DappChainEntity> list, popular;
        QList<std::pair<QString, QList<DappChainEntity>>> groups;
        for (const QJsonValue& v : find.toArray()) {
            if (!v.isObject())
                continue;
            const DappChainEntity entry = DappChainEntity::fromJson(v.toObject());
            list.append(entry);
            if (entry.isPopular() == QStringLiteral("1"))
                popular.append(entry);
            const QString type
                = entry.projectType().value_or(QString()).isEmpty() ? QStringLiteral("unknown") : *entry.projectType();
            auto group = std::find_if(groups.begin(), groups.end(), [&type](const auto& g) { return g.first == type; });
            if (group == groups.end())
                groups.append({ type, { entry } });
            else
                group->second.append(entry);
        }
        e.findList = list;
        e.popularList = popular;
        e.byProjectType = groups;
    }
    return e;
}

QJsonObject DappEntity::toJson() const
{
    QJsonObject json;
    if (bannerList) {
        QJsonArray out;
        for (const BannerBean& b : *bannerList)
            out.append(b.toJson());
        json.insert(QStringLiteral("bannerList"), out);
    }
    if (findList) {
        QJsonArray out;
        for (const DappChainEntity& d : *findList)
            out.append(d.toJson());
        json.insert(QStringLiteral("findList"), out);
    }
    return json;
}
