#pragma once
// The shared image cache of the host's image loads: a memory store for the
// process and a disk store under the caches folder, both keyed by the full URL
// text, and loads from the servlets that fill them. Main thread.
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <functional>

class ImageCache {
public:
    enum Option : int {
        RetryFailed = 1, // try again a URL that failed before
        RefreshCached = 2, // skip the cache lookup and load from the network
    };
    // (image, finished): null image when the load failed.
    using Done = std::function<void(const QImage& image, bool finished)>;

    static ImageCache& shared();

    QImage imageFromMemory(const QString& key) const { return memory_.value(key); }
    QImage imageFromDisk(const QString& key) const;
    void store(const QString& key, const QImage& image, const QByteArray& encoded);
    void remove(const QString& key);
    void clearMemory() { memory_.clear(); }

    // From the cache unless RefreshCached, else from the network (with the IM
    // token), storing what came; done is called once, on the main thread.
    void load(const QString& url, int options, Done done);

private:
    ImageCache() = default;
    QString diskPath(const QString& key) const;

    QHash<QString, QImage> memory_;
    QSet<QString> failed_;
};
