#include "WalletMainTabs.h"

#include "wallet/screens/generated/main_tabs_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

bool SelectedTab::setValue(int index)
{
    if (index == value_)
        return false;
    value_ = index;
    emit changed(index);
    return true;
}

const QList<WalletTabItem>& WalletMainTabs::items()
{
    // A constant table compiled in: read once, never changed.
    static const QList<WalletTabItem> table = [] {
        QList<WalletTabItem> out;
        for (const QJsonValue& row : QJsonDocument::fromJson(QByteArray(kMainTabsJson)).array()) {
            const QJsonObject o = row.toObject();
            out.append({ o.value(QLatin1String("active")).toString(), o.value(QLatin1String("fallback")).toString(),
                o.value(QLatin1String("label")).toString(), o.value(QLatin1String("normal")).toString(),
                o.value(QLatin1String("page")).toString() });
        }
        return out;
    }();
    return table;
}

int WalletMainTabs::inset(int bottomSystemInset)
{
    return std::clamp(bottomSystemInset - kBarHeight, 0, kMaxInset);
}
