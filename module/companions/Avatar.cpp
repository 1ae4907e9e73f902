#include "Avatar.h"

#include "CompanionLook.h"

#include "shell/ShellContext.h"

#include "os/Clock.h"
#include "os/Config.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "veneer/EngineContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace companions {

QString userAvatarCacheKey(const QString& userId)
{
    return QStringLiteral("avatar_u_") + userId;
}

QString groupAvatarCacheKey(const QString& groupId)
{
    return QStringLiteral("avatar_g_") + groupId;
}

QString userAvatarUrl(const QString& userId)
{
    if (userId.isEmpty())
        return QString("");
    QString base = Config::instance().string(QStringLiteral("imrest.baseUrl"));
    if (base.isEmpty())
        base = QStringLiteral("https://") + Config::instance().string(QStringLiteral("im.host")) + QLatin1Char('/');
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The id is escaped, so that it cannot add or change query parameters.
    return base + QStringLiteral("sparrowtalk-pro/UserAvatarDownloader?action=ad&user_uid=")
        + QString::fromLatin1(QUrl::toPercentEncoding(userId)) + QStringLiteral("&enforceDawnload=1");
}

QString LetterAvatar::letter(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane is two units; half of it draws as a broken glyph.
    const int units = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(units).toUpper();
}

QColor LetterAvatar::color(const QString& name)
{
    const QList<QColor>& colors = CompanionLook::get().letterColors;
    return name.isEmpty() ? colors.first() : colors.at(name.at(0).unicode() % colors.size());
}

double LetterAvatar::fontSize(double size)
{
    return std::clamp(size * 0.45, std::min(size * 0.55, 12.0), size * 0.55);
}

namespace {

QPainterPath rounded(const QRectF& rect, double radius)
{
    const double r = radius > 0 ? radius : rect.width() / 2;
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

void LetterAvatar::paint(QPainter& painter, const QRectF& rect, const QString& name, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(rect, radius), color(name));
    QFont font = painter.font();
    font.setPixelSize(int(fontSize(rect.width())));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, letter(name));
    painter.restore();
}

void LetterAvatar::paintGroup(QPainter& painter, const QRectF& rect, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(rounded(rect, radius), CompanionLook::get().groupPlaceholder);
    // Three heads: a group, drawn at about 28 points.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QPointF c = rect.center();
    const double u = std::min(28.0, rect.width() * 0.6) / 7;
    for (const double dx : { -2.2, 2.2 })
        painter.drawEllipse(QPointF(c.x() + dx * u, c.y() - 0.6 * u), 1.1 * u, 1.1 * u);
    painter.drawEllipse(QPointF(c.x(), c.y() - 1.2 * u), 1.4 * u, 1.4 * u);
    painter.drawRoundedRect(QRectF(c.x() - 2.4 * u, c.y() + 0.6 * u, 4.8 * u, 2.2 * u), u, u);
    painter.restore();
}

AvatarCache::AvatarCache()
    : network_(new QNetworkAccessManager(this))
{
}

AvatarCache::~AvatarCache() = default;

AvatarCache& AvatarCache::of(const QWidget* context)
{
    if (veneer::EngineContext* engine = shell::EngineRef::of(context).get())
        return engine->singleton<AvatarCache>("companions.avatarCache");
    static AvatarCache outsideEngines;
    return outsideEngines;
}

QString AvatarCache::fileFor(const QString& key) const
{
    const QString dir = Paths::ensure(Paths::caches() + QStringLiteral("/avatarCacheV1"));
    return dir + QLatin1Char('/') + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool AvatarCache::isBlocked(const QString& key)
{
    const auto it = failedKeys_.find(key);
    if (it == failedKeys_.end())
        return false;
    if (*it >= Clock::current().nowMs())
        return true;
    failedKeys_.erase(it);
    return false;
}

void AvatarCache::markFailed(const QString& key)
{
    const qint64 now = Clock::current().nowMs();
    failedKeys_.insert(key, now + kBlockMs);
    if (failedKeys_.size() > kBlockPurgeAbove)
        for (auto it = failedKeys_.begin(); it != failedKeys_.end();)
            it = *it < now ? failedKeys_.erase(it) : std::next(it);
}

QPixmap AvatarCache::picture(const QString& url, const QString& givenKey)
{
    const QString key = givenKey.isEmpty() ? url : givenKey;
    if (key.isEmpty() || isBlocked(key))
        return {};
    const QString file = fileFor(key);
    const QFileInfo info(file);
    const bool fresh = info.exists() && info.lastModified().toMSecsSinceEpoch() + kStaleMs >= Clock::current().nowMs();
    if (const auto it = pictures_.constFind(key); it != pictures_.constEnd() && fresh)
        return *it;
    if (fresh) {
        QPixmap pixmap;
        if (pixmap.load(file)) {
            pictures_.insert(key, pixmap);
            return pixmap;
        }
    }
    if (!url.isEmpty() && !inFlight_.contains(key)) {
        inFlight_.insert(key);
        queue_.append({ key, url });
        pump();
    }
    return pictures_.value(key);
}

void AvatarCache::pump()
{
    while (running_ < kMaxDownloads && !queue_.isEmpty()) {
        const auto [key, url] = queue_.takeFirst();
        ++running_;
        ++started_;
        QNetworkReply* reply = network_->get(QNetworkRequest(QUrl(url)));
        connect(reply, &QNetworkReply::finished, this, [this, reply, key = key, url = url] {
            reply->deleteLater();
            --running_;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QString error = reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
            finished(key, url, status, reply->readAll(), error);
            pump();
        });
    }
}

void AvatarCache::finished(const QString& key, const QString& url, int status, const QByteArray& body, const QString& error)
{
    inFlight_.remove(key);
    QString failure;
    QPixmap pixmap;
    if (status == 404)
        failure = QStringLiteral("HttpException: 404");
    else if (status >= 400)
        failure = QStringLiteral("HttpException: ") + QString::number(status);
    else if (!error.isEmpty())
        failure = error;
    else if (!pixmap.loadFromData(body))
        failure = QStringLiteral("Invalid image data");
    if (failure.isEmpty()) {
        QFile file(fileFor(key));
        if (file.open(QIODevice::WriteOnly))
            file.write(body);
        file.close();
        pictures_.insert(key, pixmap);
        trimFiles();
        emit pictureReady(key);
        return;
    }
    if (failure.contains(QLatin1String("Invalid image data")) || failure.contains(QLatin1String("HttpException"))
        || failure.contains(QLatin1String("404"))) {
        markFailed(key);
        Log::warn(QStringLiteral("[AvatarCache] BLOCKED key=\"%1\" for 30min (err=%2)").arg(key, failure));
    } else {
        Log::warn(QStringLiteral("[AvatarCache] ERROR 图片加载失败 key=\"%1\" url=\"%2\" err=%3").arg(key, url, failure));
    }
    emit pictureFailed(key);
}

void AvatarCache::trimFiles()
{
    QDir dir(Paths::caches() + QStringLiteral("/avatarCacheV1"));
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Time);
    for (int i = kMaxFiles; i < files.size(); ++i)
        QFile::remove(files.at(i).absoluteFilePath());
}

void AvatarCache::evictUser(const QString& userId)
{
    if (userId.isEmpty())
        return;
    const QString key = userAvatarCacheKey(userId);
    Log::info(QStringLiteral("[AvatarCache] EVICT user  key=\"%1\"").arg(key));
    pictures_.remove(key);
    QFile::remove(fileFor(key));
    Log::info(QStringLiteral("[AvatarCache] EVICT done  key=\"%1\"").arg(key));
}

void AvatarPainter::paint(QPainter& painter, const QRectF& rect, const QWidget* view, const QString& url, const QString& name,
                          const QString& key, bool isGroup, double radius)
{
    if (isGroup)
        LetterAvatar::paintGroup(painter, rect, radius);
    else
        LetterAvatar::paint(painter, rect, name, radius);
    const QPixmap pixmap = AvatarCache::of(view).picture(url, key);
    if (pixmap.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(rounded(rect, radius));
    // Cover: the picture fills the square, cut at the longer side.
    const QSizeF scaled = QSizeF(pixmap.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(rect.center().x() - scaled.width() / 2, rect.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

CachedAvatar::CachedAvatar(int size, double radius, QWidget* parent)
    : QWidget(parent)
    , radius_(radius)
{
    setFixedSize(size, size);
}

void CachedAvatar::setAvatar(const QString& url, const QString& name, const QString& key, bool isGroup)
{
    url_ = url;
    name_ = name;
    key_ = key;
    group_ = isGroup;
    if (!ready_)
        ready_ = connect(&AvatarCache::of(this), &AvatarCache::pictureReady, this, [this](const QString& ready) {
            if (ready == (key_.isEmpty() ? url_ : key_))
                update();
        });
    update();
}

void CachedAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    AvatarPainter::paint(painter, QRectF(rect()), this, url_, name_, key_, group_, radius_);
}

} // namespace companions
