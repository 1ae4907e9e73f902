#include "EntryTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shell {
namespace {

std::optional<QColor> colour(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return QColor::fromString(value.toString()); // "#AARRGGBB"
}

} // namespace

QList<EntrySpec> EntryTable::all()
{
    QFile file(QStringLiteral(":/shell/entries.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<EntrySpec> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = v.toObject();
        EntrySpec spec;
        spec.entry = o.value("entry").toString();
        for (const QJsonValue& c : o.value("channels").toArray())
            spec.channels.append(c.toString());
        spec.loginSystemBars = o.value("systemBars").toString() == QLatin1String("login");
        spec.languageChannel = o.value("languageChannel").toBool();
        spec.languageLoad = o.value("languageLoad").toBool();
        spec.rootApp = o.value("rootApp").toString();
        spec.home = o.value("home").toString();
        spec.languageProvider = o.value("languageProvider").toBool();
        spec.navigatorKey = o.value("navigatorKey").toBool();
        spec.bottomPadding = o.value("bottomPadding").toBool();
        spec.darkLaunchTheme = o.value("theme").toString() == QLatin1String("darkLaunch");
        spec.primary = colour(o.value("primary"));
        spec.pageBackground = colour(o.value("pageBackground"));
        out.append(spec);
    }
    return out;
}

std::optional<EntrySpec> EntryTable::find(const QString& entry)
{
    for (const EntrySpec& spec : all())
        if (spec.entry == entry)
            return spec;
    return std::nullopt;
}

} // namespace shell
