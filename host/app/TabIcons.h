#pragma once
// The tab images by asset name ("ic_nav_home_normal", ...), drawn in their
// own colours: grey when normal, blue when selected.
#include <QIcon>
#include <QString>

class TabIcons {
public:
    static QIcon icon(const QString& name);
};
