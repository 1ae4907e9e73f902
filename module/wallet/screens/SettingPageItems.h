#pragma once
// The settings screen's five items, in order (from data/setting-items.json):
// the title (a source text, translated when shown) and the icon key. The
// screen reacts to a tap by the item's position.
#include <QList>
#include <QString>

struct SettingPageItem {
    QString title;
    QString icon;
};

struct SettingPageItems {
    enum Position { walletSecurity = 0, addressManagement = 1, preferences = 2, nodeSettings = 3, helpCenter = 4 };
    static const QList<SettingPageItem>& items();
};
