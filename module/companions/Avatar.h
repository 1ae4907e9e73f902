#pragma once
// User and group pictures of the companion screens: the engine's avatar file
// cache ("avatarCacheV1": files fresh for 6 hours, at most 1000, at most 10
// downloads at a time), the 30-minute block of keys whose picture failed for
// good (bad image data, an HTTP error, a 404), the letter tile and the group
// tile shown while a picture loads or when there is none, and the avatar
// widget. Lists paint avatars through AvatarPainter and repaint when the
// cache reports a picture. Main thread only.
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QWidget>

class QNetworkAccessManager;
class QPainter;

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

    AvatarCache();
    ~AvatarCache() override;
    // The cache of the engine `context` belongs to.
    static AvatarCache& of(const QWidget* context);

    // The picture when it is at hand; else starts fetching it (unless its key is
    // blocked) and gives a null pixmap. key: the url when empty.
    QPixmap picture(const QString& url, const QString& key);
    bool isBlocked(const QString& key);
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
    void pump();
    void finished(const QString& key, const QString& url, int status, const QByteArray& body, const QString& error);
    void trimFiles();

    QNetworkAccessManager* network_;
    QHash<QString, QPixmap> pictures_;
    QHash<QString, qint64> failedKeys_;
    QList<std::pair<QString, QString>> queue_;
    QSet<QString> inFlight_;
    int running_ = 0;
    int started_ = 0;
};

// Paints an avatar (fallback under the picture) into a list row.
struct AvatarPainter {
    static void paint(QPainter& painter, const QRectF& rect, const QWidget* view, const QString& url, const QString& name,
                      const QString& key, bool isGroup, double radius);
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
