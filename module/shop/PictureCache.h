#pragma once
// Pictures of list rows, fetched once per address (header "X-AppId" empty, as
// the shop's picture server expects) and kept while the cache lives; tells
// its owner when one arrived or failed so that only those rows redraw.
// Relative addresses go under the shop's address. Main thread only.
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>
#include <functional>

namespace shop {

class PictureCache : public QObject {
public:
    enum State { NoPicture, Loading, Loaded, Failed };

    explicit PictureCache(std::function<void(const QString& url)> changed, QObject* parent = nullptr);

    // Starts the fetch of an address not seen before.
    void want(const QString& url);
    State state(const QString& url) const;
    QPixmap picture(const QString& url) const { return pictures_.value(url); }

private:
    std::function<void(const QString&)> changed_;
    QNetworkAccessManager http_;
    QHash<QString, State> states_;
    QHash<QString, QPixmap> pictures_;
};

} // namespace shop
