#pragma once
// User and group pictures of the companion screens: the engine's avatar file
// cache ("avatarCacheV1": files fresh for 6 hours, at most 1000, at most 10
// downloads at a time), the 30-minute block of keys whose picture failed for
// good (bad image data, an HTTP error, a 404), the letter tile and the group
// tile shown while a picture loads or when there is none, and the avatar
// widget. Pictures are decoded at the width they are asked for (twice the
// shown size) and kept in a bounded memory cache; a file past its 6 hours
// still shows while a fresh copy is fetched behind it. Lists paint avatars
// through AvatarPainter and repaint when the cache reports a picture. Main
// thread only.
#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QWidget>

class QPainter;

namespace net {
class AccessManager;
}

namespace companions {

QString userAvatarCacheKey(const QString& userId);
QString groupAvatarCacheKey(const QString& groupId);
// The IM server's download address of a user's picture; "" for an empty id.
QString userAvatarUrl(const QString& userId);

struct LetterAvatar {
    static QString letter(const QString& name);
    static QColor color(const QString& name);
    static double fontSize(double size);
    // The tile: radius above 0, else a circle.
    static void paint(QPainter& painter, const QRectF& rect, const QString& name, double radius);
    static void paintGroup(QPainter& painter, const QRectF& rect, double radius);
};

class AvatarCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kStaleMs = 21600 * 1000LL;
    static constexpr qint64 kBlockMs = 1800 * 1000LL;
    static constexpr int kMaxFiles = 1000;
    static constexpr int kMaxDownloads = 10;
    static constexpr int kBlockPurgeAbove = 500;
    // Decoded pictures kept in memory, in bytes (a 40-point avatar takes 25 KB).
    static constexpr qint64 kMemoryBytes = 16LL << 20;
    static constexpr qint64 kFadeInMs = 120;

    AvatarCache();
    ~AvatarCache() override;
    // The cache of the engine `context` belongs to.
    static AvatarCache& of(const QWidget* context);

    // The picture when it is at hand (in memory, or a file of the cache, even
    // a stale one, which is then fetched again behind it); else starts
    // fetching it (unless its key is blocked) and gives a null pixmap. key: the
    // url when empty. decodeWidth: the width in pixels it is decoded at (never
    // wider than the picture), 0 for its own size.
    QPixmap picture(const QString& url, const QString& key, int decodeWidth = 0);
    bool isBlocked(const QString& key);
    // How far the key's picture has faded in, 0 to 1: it fades in over 120 ms
    // after a download brought it where none showed.
    double fadeIn(const QString& key);
    // What the decoded pictures in memory take, in bytes.
    qint64 memoryBytes() const { return qint64(memory_.totalCost()) * 1024; }
    // Drops a user's cached picture; the block list is left alone.
    void evictUser(const QString& userId);
    QString fileFor(const QString& key) const;
    int downloadsStarted() const { return started_; }

signals:
    void pictureReady(const QString& key);
    // A download of the key's picture failed (whether or not the key is now blocked).
    void pictureFailed(const QString& key);

private:
    void markFailed(const QString& key);
    // Queues a download of the key's picture (once at a time per key); the
    // widths asked for meanwhile are decoded when it lands.
    void fetch(const QString& url, const QString& key, int decodeWidth);
    void pump();
    void finished(const QString& key, const QString& url, int status, const QByteArray& body, const QString& error);
    void trimFiles();
    void keep(const QString& key, int decodeWidth, const QPixmap& pixmap);
    void forgetPictures(const QString& key);
    bool inMemory(const QString& key) const;

    net::AccessManager* network_;
    // Decoded pictures by "<key>@<width>", costed in KiB.
    QCache<QString, QPixmap> memory_ { int(kMemoryBytes / 1024) };
    // Until when the key's file counts as fresh (its age, or the last fetch
    // started for it, whichever is later).
    QHash<QString, qint64> freshTill_;
    QHash<QString, QSet<int>> wantedWidths_;
    QHash<QString, qint64> arrivedAt_;
    QHash<QString, qint64> failedKeys_;
    QList<std::pair<QString, QString>> queue_;
    QSet<QString> inFlight_;
    int running_ = 0;
    int started_ = 0;
};

// Paints an avatar (fallback under the picture) into a list row.
struct AvatarPainter {
    static void paint(QPainter& painter, const QRectF& rect, const QWidget* view, const QString& url,
        const QString& name, const QString& key, bool isGroup, double radius);
};

// One avatar as a widget (profile cards, result cards, chosen strips).
class CachedAvatar : public QWidget {
public:
    CachedAvatar(int size, double radius, QWidget* parent = nullptr);
    void setAvatar(const QString& url, const QString& name, const QString& key, bool isGroup = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString url_, name_, key_;
    bool group_ = false;
    double radius_;
    QMetaObject::Connection ready_;
};

} // namespace companions
