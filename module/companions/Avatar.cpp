#include "Avatar.h"

#include "CompanionLook.h"
#include "kit/Palette.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Network.h"
#include "os/Paths.h"
#include "shell/ShellContext.h"
#include "veneer/EngineContext.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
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
    painter.setPen(palette::white);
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
    painter.setBrush(palette::white);
    const QPointF c = rect.center();
    const double u = std::min(28.0, rect.width() * 0.6) / 7;
    for (const double dx : { -2.2, 2.2 })
        painter.drawEllipse(QPointF(c.x() + dx * u, c.y() - 0.6 * u), 1.1 * u, 1.1 * u);
    painter.drawEllipse(QPointF(c.x(), c.y() - 1.2 * u), 1.4 * u, 1.4 * u);
    painter.drawRoundedRect(QRectF(c.x() - 2.4 * u, c.y() + 0.6 * u, 4.8 * u, 2.2 * u), u, u);
    painter.restore();
}

AvatarCache::AvatarCache()
    : network_(new net::AccessManager(this))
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
    return dir + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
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

namespace {

// The picture at a width (never wider than it is), or null for data that is no picture.
QPixmap decode(QIODevice* device, int width)
{
    QImageReader reader(device);
    const QSize full = reader.size();
    if (width > 0 && full.isValid() && full.width() > width)
        reader.setScaledSize(QSize(width, std::max(1, qRound(double(full.height()) * width / full.width()))));
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QString memoryKey(const QString& key, int width)
{
    return key + QLatin1Char('@') + QString::number(width);
}

} // namespace

QPixmap AvatarCache::picture(const QString& url, const QString& givenKey, int decodeWidth)
{
    const QString key = givenKey.isEmpty() ? url : givenKey;
    if (key.isEmpty() || isBlocked(key))
        return {};
    decodeWidth = std::max(0, decodeWidth);
    const qint64 now = Clock::current().nowMs();
    if (const QPixmap* kept = memory_.object(memoryKey(key, decodeWidth))) {
        const QPixmap pixmap = *kept;
        if (now > freshTill_.value(key)) {
            freshTill_.insert(key, now + kStaleMs);
            fetch(url, key, decodeWidth);
        }
        return pixmap;
    }
    QFile file(fileFor(key));
    if (file.open(QIODevice::ReadOnly)) {
        const qint64 written = QFileInfo(file).lastModified().toMSecsSinceEpoch();
        const QPixmap pixmap = decode(&file, decodeWidth);
        if (!pixmap.isNull()) {
            keep(key, decodeWidth, pixmap);
            freshTill_.insert(key, std::max(freshTill_.value(key), written + kStaleMs));
            // A stale file still shows (the server may be out of reach); a
            // fresh copy replaces it when it comes.
            if (now > freshTill_.value(key)) {
                freshTill_.insert(key, now + kStaleMs);
                fetch(url, key, decodeWidth);
            }
            return pixmap;
        }
    }
    fetch(url, key, decodeWidth);
    return {};
}

void AvatarCache::fetch(const QString& url, const QString& key, int decodeWidth)
{
    if (url.isEmpty())
        return;
    wantedWidths_[key].insert(decodeWidth);
    if (inFlight_.contains(key))
        return;
    inFlight_.insert(key);
    queue_.append({ key, url });
    pump();
}

void AvatarCache::keep(const QString& key, int decodeWidth, const QPixmap& pixmap)
{
    const qint64 bytes = qint64(pixmap.width()) * pixmap.height() * std::max(1, pixmap.depth() / 8);
    // A picture too big for the whole cache is shown, not kept.
    memory_.insert(memoryKey(key, decodeWidth), new QPixmap(pixmap), int(std::max<qint64>(1, bytes / 1024)));
}

void AvatarCache::forgetPictures(const QString& key)
{
    const QString prefix = key + QLatin1Char('@');
    for (const QString& kept : memory_.keys())
        if (kept.startsWith(prefix))
            memory_.remove(kept);
}

bool AvatarCache::inMemory(const QString& key) const
{
    const QString prefix = key + QLatin1Char('@');
    const QList<QString> kept = memory_.keys();
    return std::any_of(kept.begin(), kept.end(), [&](const QString& k) { return k.startsWith(prefix); });
}

double AvatarCache::fadeIn(const QString& key)
{
    const auto it = arrivedAt_.find(key);
    if (it == arrivedAt_.end())
        return 1;
    const qint64 elapsed = Clock::current().nowMs() - *it;
    if (elapsed >= kFadeInMs) {
        arrivedAt_.erase(it);
        return 1;
    }
    return std::max<qint64>(0, elapsed) / double(kFadeInMs);
}

void AvatarCache::pump()
{
    while (running_ < kMaxDownloads && !queue_.isEmpty()) {
        const auto [key, url] = queue_.takeFirst();
        ++running_;
        ++started_;
        net::Reply* reply = network_->get(net::Request(QUrl(url)));
        connect(reply, &net::Reply::finished, this, [this, reply, key = key, url = url] {
            reply->deleteLater();
            --running_;
            const int status = reply->httpStatus();
            const QString error = reply->error() == net::Reply::NoError ? QString() : reply->errorString();
            finished(key, url, status, reply->readAll(), error);
            pump();
        });
    }
}

void AvatarCache::finished(
    const QString& key, const QString& url, int status, const QByteArray& body, const QString& error)
{
    inFlight_.remove(key);
    QSet<int> widths = wantedWidths_.take(key);
    if (widths.isEmpty())
        widths.insert(0); // the body is still checked before it is stored
    QString failure;
    QHash<int, QPixmap> decoded;
    if (status == 404)
        failure = QStringLiteral("HttpException: 404");
    else if (status >= 400)
        failure = QStringLiteral("HttpException: ") + QString::number(status);
    else if (!error.isEmpty())
        failure = error;
    for (const int width : widths) {
        if (!failure.isEmpty())
            break;
        QBuffer buffer;
        buffer.setData(body);
        buffer.open(QIODevice::ReadOnly);
        const QPixmap pixmap = decode(&buffer, width);
        if (pixmap.isNull())
            failure = QStringLiteral("Invalid image data");
        else
            decoded.insert(width, pixmap);
    }
    if (failure.isEmpty()) {
        QFile file(fileFor(key));
        if (file.open(QIODevice::WriteOnly))
            file.write(body);
        file.close();
        // A picture that comes where only the fallback showed fades in; one
        // that replaces a stale picture takes its place at once.
        if (!inMemory(key))
            arrivedAt_.insert(key, Clock::current().nowMs());
        forgetPictures(key);
        for (auto it = decoded.cbegin(); it != decoded.cend(); ++it)
            keep(key, it.key(), it.value());
        freshTill_.insert(key, Clock::current().nowMs() + kStaleMs);
        trimFiles();
        emit pictureReady(key);
        return;
    }
    if (failure.contains(QLatin1String("Invalid image data")) || failure.contains(QLatin1String("HttpException"))
        || failure.contains(QLatin1String("404"))) {
        markFailed(key);
        Log::warn(QStringLiteral("[AvatarCache] BLOCKED key=\"%1\" for 30min (err=%2)").arg(key, failure));
    } else {
        Log::warn(
            QStringLiteral("[AvatarCache] ERROR 图片加载失败 key=\"%1\" url=\"%2\" err=%3").arg(key, url, failure));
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
    forgetPictures(key);
    freshTill_.remove(key);
    QFile::remove(fileFor(key));
    Log::info(QStringLiteral("[AvatarCache] EVICT done  key=\"%1\"").arg(key));
}

void AvatarPainter::paint(QPainter& painter, const QRectF& rect, const QWidget* view, const QString& url,
    const QString& name, const QString& key, bool isGroup, double radius)
{
    if (isGroup)
        LetterAvatar::paintGroup(painter, rect, radius);
    else
        LetterAvatar::paint(painter, rect, name, radius);
    AvatarCache& cache = AvatarCache::of(view);
    const QPixmap pixmap = cache.picture(url, key, qRound(rect.width() * 2));
    if (pixmap.isNull())
        return;
    const double shown = cache.fadeIn(key.isEmpty() ? url : key);
    if (shown < 1) {
        // Drawn again until it has faded in.
        QPointer<QWidget> target(const_cast<QWidget*>(view));
        if (auto* list = qobject_cast<QAbstractScrollArea*>(target.data()))
            target = list->viewport();
        DispatchQueue::main().after(16, [target] {
            if (target)
                target->update();
        });
    }
    painter.save();
    painter.setOpacity(painter.opacity() * shown);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(rounded(rect, radius));
    // Behind the picture: a transparent one shows light grey, not the letter.
    painter.fillRect(rect, CompanionLook::get().avatarBacking);
    // Cover: the picture fills the square, cut at the longer side.
    const QSizeF scaled = QSizeF(pixmap.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(rect.center().x() - scaled.width() / 2, rect.center().y() - scaled.height() / 2, scaled.width(),
        scaled.height());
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
