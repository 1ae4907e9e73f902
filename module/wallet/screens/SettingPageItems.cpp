#include "SettingPageItems.h"

#include "wallet/screens/generated/setting_items_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const QList<SettingPageItem>& SettingPageItems::items()
{
    // A constant table compiled in: read once, never changed.
    static const QList<SettingPageItem> table = [] {
        QList<SettingPageItem> out;
        for (const QJsonValue& row : QJsonDocument::fromJson(QByteArray(kSettingItemsJson)).array())
            out.append({ row[QLatin1String("title")].toString(), row[QLatin1String("icon")].toString() });
        return out;
    }();
    return table;
}
