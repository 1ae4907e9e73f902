#include "SearchEngineModel.h"

#include "dapp/browser/generated/search_engines_json.h"
#include "os/Config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace browser {

const QList<SearchEngineModel>& searchEngineList()
{
    static const QList<SearchEngineModel> list = [] {
        QList<SearchEngineModel> engines;
        for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(kSearchEnginesJson)).array()) {
            // Where each engine lives is configuration ("browser.search.<name>"),
            // so that a world of its own can stand in for it.
            const QJsonObject o = v.toObject();
            const QString name = o.value("name").toString();
            const QString key = QStringLiteral("browser.search.") + name.toLower() + QLatin1Char('.');
            const Config& config = Config::instance();
            engines.append({ name, o.value("assetIcon").toString(),
                config.string(key + QStringLiteral("url"), o.value("url").toString()),
                config.string(key + QStringLiteral("searchUrl"), o.value("searchUrl").toString()) });
        }
        return engines;
    }();
    return list;
}

int searchEngineIndex(const SearchEngineModel& engine)
{
    return int(searchEngineList().indexOf(engine));
}

} // namespace browser
