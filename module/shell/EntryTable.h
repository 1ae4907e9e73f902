#pragma once
// The 24 entry points and their root apps, read from data/entries.json (a
// module resource): the entry channels, the system bar style, whether the
// entry follows language pushes and loads the language before its root app
// runs, and the root app's home, language provider, navigator key, bottom
// padding and colours.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace shell {

struct EntrySpec {
    QString entry;
    QStringList channels;
    bool loginSystemBars = false;
    bool languageChannel = false;
    bool languageLoad = false;
    QString rootApp;
    QString home;
    bool languageProvider = false;
    bool navigatorKey = true;
    bool bottomPadding = false;
    bool darkLaunchTheme = false;
    std::optional<QColor> primary;
    std::optional<QColor> pageBackground;
};

// Makes the home page of an entry's row (shell/Homes.h has the module's list).
using HomeMaker = std::function<QWidget*(const EntrySpec&)>;

struct EntryTable {
    static QList<EntrySpec> all();
    static std::optional<EntrySpec> find(const QString& entry);
};

} // namespace shell
