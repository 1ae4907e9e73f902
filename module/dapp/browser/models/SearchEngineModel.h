#pragma once
// The five search engines the browser knows; an engine is identified by its
// position in searchEngineList() (its stored index). Their addresses come
// from the configuration, the public ones unless it names others.
#include <QList>
#include <QString>

namespace browser {

struct SearchEngineModel {
    QString name;
    QString assetIcon;
    // The engine's home page.
    QString url;
    // The address the URL-encoded query is appended to.
    QString searchUrl;
    bool operator==(const SearchEngineModel&) const = default;
};

const QList<SearchEngineModel>& searchEngineList();
// The engine's position in the list, -1 when it is not one of them.
int searchEngineIndex(const SearchEngineModel& engine);

struct BrowserSettings {
    SearchEngineModel searchEngine = searchEngineList().at(0);
    bool homePageEnabled = false;
    QString customUrlHomePage;
    bool debuggingEnabled = false;
    BrowserSettings copy() const { return *this; }
    bool operator==(const BrowserSettings&) const = default;
    // The home address: the custom page when enabled and set, else the engine's home.
    QString homeAddress() const
    {
        return homePageEnabled && !customUrlHomePage.isEmpty() ? customUrlHomePage : searchEngine.url;
    }
};

} // namespace browser
