#pragma once
// The browser-wide state: favorites, web archives, the browser settings and
// whether the tab viewer shows. Saved as the browser document of the store,
// debounced; restored once when the browser opens. UI thread only.
#include "BrowserRecords.h"
#include "BrowserStore.h"
#include "ChangeNotifier.h"
#include "DebouncedSave.h"
#include "SearchEngineModel.h"

#include <QList>
#include <QMap>
#include <memory>

namespace browser {

class BrowserModel : public ChangeNotifier, public std::enable_shared_from_this<BrowserModel> {
public:
    // Made with std::make_shared: the restore keeps the model while it reads.
    explicit BrowserModel(std::shared_ptr<BrowserStore> store);

    const QList<FavoriteModel>& favorites() const { return favorites_; }
    // In insertion order.
    const QList<QPair<QString, WebArchiveModel>>& webArchives() const { return webArchives_; }
    BrowserSettings getSettings() const { return settings_.copy(); }
    bool showTabScroller() const { return showTabScroller_; }

    void updateSettings(const BrowserSettings& settings);
    void addFavorites(const QList<FavoriteModel>& list);
    void clearFavorites();
    void addWebArchives(const QList<QPair<QString, WebArchiveModel>>& map);
    // Deletes every archive's file; a file that cannot be deleted still
    // leaves the map, and the first such failure is thrown after the notice.
    void clearWebArchives();
    void setShowTabScroller(bool value);

    void save() { saver_.request(); }
    QCoro::Task<void> flush();
    QCoro::Task<void> restore();
    void dispose() override;

    QJsonObject toMap() const;
    QString toJson() const;

private:
    std::shared_ptr<BrowserStore> store_;
    QList<FavoriteModel> favorites_;
    QList<QPair<QString, WebArchiveModel>> webArchives_;
    BrowserSettings settings_;
    bool showTabScroller_ = false;
    DebouncedSave saver_;
};

} // namespace browser
