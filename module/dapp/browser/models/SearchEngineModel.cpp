#include "SearchEngineModel.h"

#include "dapp/browser/generated/search_engines_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace browser {

const QList<SearchEngineModel>& searchEngineList()
{
    static const QList<SearchEngineModel> list = [] {
        QList<SearchEngineModel> engines;
        for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray(kSearchEnginesJson)).array()) {
            const QJsonObject o = v.toObject();
            engines.append({ o.value("name").toString(), o.value("assetIcon").toString(), o.value("url").toString(),
                o.value("searchUrl").toString() });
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
