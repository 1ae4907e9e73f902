#include "BrowserModel.h"

#include "os/Log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace browser {

using namespace records;

BrowserModel::BrowserModel(std::shared_ptr<BrowserStore> store)
    : store_(std::move(store))
    , saver_([this] { [[maybe_unused]] QCoro::Task<void> t = flush(); })
{
}

void BrowserModel::updateSettings(const BrowserSettings& settings)
{
    settings_ = settings;
    notifyListeners();
}

void BrowserModel::addFavorites(const QList<FavoriteModel>& list)
{
    favorites_.append(list);
    notifyListeners();
}

void BrowserModel::clearFavorites()
{
    favorites_.clear();
    notifyListeners();
}

void BrowserModel::addWebArchives(const QList<QPair<QString, WebArchiveModel>>& map)
{
    for (const auto& [key, archive] : map) {
        auto it = std::find_if(webArchives_.begin(), webArchives_.end(), [&](const auto& e) { return e.first == key; });
        if (it != webArchives_.end())
            it->second = archive;
        else
            webArchives_.append({ key, archive });
    }
    notifyListeners();
}

void BrowserModel::clearWebArchives()
{
    QString failed;
    for (const auto& [key, archive] : webArchives_) {
        if (archive.path && QFile::exists(*archive.path) && !QFile::remove(*archive.path) && failed.isEmpty())
            failed = *archive.path;
    }
    webArchives_.clear();
    notifyListeners();
    if (!failed.isEmpty())
        throw std::runtime_error("cannot delete the web archive " + failed.toStdString());
}

void BrowserModel::setShowTabScroller(bool value)
{
    if (showTabScroller_ == value)
        return;
    showTabScroller_ = value;
    notifyListeners();
}

QJsonObject BrowserModel::toMap() const
{
    QJsonArray favorites;
    for (const FavoriteModel& f : favorites_)
        favorites.append(f.toMap());
    QJsonObject archives;
    for (const auto& [key, archive] : webArchives_)
        archives.insert(key, archive.toMap());
    QJsonObject settings;
    settings.insert("searchEngineIndex", searchEngineIndex(settings_.searchEngine));
    settings.insert("homePageEnabled", settings_.homePageEnabled);
    settings.insert("customUrlHomePage", settings_.customUrlHomePage);
    settings.insert("debuggingEnabled", settings_.debuggingEnabled);
    QJsonObject o;
    o.insert("favorites", favorites);
    o.insert("webArchives", archives);
    o.insert("settings", settings);
    return o;
}

QString BrowserModel::toJson() const
{
    return compactJson(toMap());
}

QCoro::Task<void> BrowserModel::flush()
{
    // The document is taken now; the store and its text outlive the model.
    std::shared_ptr<BrowserStore> store = store_;
    QString json = toJson();
    try {
        co_await store->saveBrowserJson(std::move(json));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("【Browser】save browser failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> BrowserModel::restore()
{
    const std::shared_ptr<BrowserModel> self = shared_from_this();
    std::shared_ptr<BrowserStore> store = store_;
    std::optional<QString> json;
    try {
        json = co_await store->browserJson();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("【Browser】restore browser failed: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!json)
        co_return;
    try {
        const QJsonObject map = object(QJsonDocument::fromJson(json->toUtf8()).object(), "browser");
        QList<FavoriteModel> favorites;
        QList<QPair<QString, WebArchiveModel>> archives;
        BrowserSettings settings;
        for (const QJsonValue& f : map.value("favorites").toArray())
            favorites.append(FavoriteModel::fromMap(object(f, "favorite")));
        const QJsonObject stored = map.value("webArchives").toObject();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            archives.append({ it.key(), WebArchiveModel::fromMap(object(it.value(), "archive")) });
        if (map.contains("settings")) {
            const QJsonObject s = object(map.value("settings"), "settings");
            const qint64 index = integer(s.value("searchEngineIndex"), "searchEngineIndex");
            if (index < 0 || index >= searchEngineList().size())
                throw BadRecord("stored search engine out of range");
            settings.searchEngine = searchEngineList().at(int(index));
            settings.homePageEnabled = boolean(s.value("homePageEnabled"), "homePageEnabled");
            settings.customUrlHomePage = text(s.value("customUrlHomePage"), "customUrlHomePage");
            settings.debuggingEnabled = boolean(s.value("debuggingEnabled"), "debuggingEnabled");
        }
        clearFavorites();
        try {
            clearWebArchives();
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("【Browser】") + QString::fromUtf8(e.what()));
        }
        addFavorites(favorites);
        addWebArchives(archives);
        updateSettings(settings);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("【Browser】restore browser failed: ") + QString::fromUtf8(e.what()));
    }
}

void BrowserModel::dispose()
{
    // The last change is written rather than dropped.
    if (saver_.pending()) {
        saver_.cancel();
        [[maybe_unused]] QCoro::Task<void> t = flush();
    }
    ChangeNotifier::dispose();
}

} // namespace browser
