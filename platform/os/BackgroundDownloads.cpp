#include "BackgroundDownloads.h"

#include "LocalNotifications.h"
#include "Log.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <memory>
#include <unistd.h>

namespace {

const QString kTag = QStringLiteral("【Downloads】");

// The first free name of the folder for `name`: itself, else "stem (n).ext".
// Renaming onto it fails when another download took it meanwhile, so the
// caller tries again with the next.
QString candidate(const QDir& dir, const QString& name, int n)
{
    if (n == 0)
        return dir.filePath(name);
    // "archive.tar.gz" becomes "archive (1).tar.gz".
    const QFileInfo info(name);
    const QString suffix = info.completeSuffix();
    const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    return dir.filePath(
        QStringLiteral("%1 (%2)").arg(stem).arg(n) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
}

QString keep(QTemporaryFile& part, const QDir& dir, const QString& name)
{
    part.close();
    for (int n = 0; n < 1000; ++n) {
        const QString path = candidate(dir, name, n);
        if (QFileInfo::exists(path))
            continue;
        // A hard link never replaces a file that exists.
        if (::link(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(path).constData()) == 0) {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace

BackgroundDownloads& BackgroundDownloads::instance()
{
    static BackgroundDownloads downloads;
    return downloads;
}

net::AccessManager* BackgroundDownloads::network()
{
    if (!network_)
        network_ = new net::AccessManager;
    return network_;
}

net::AccessManager* BackgroundDownloads::networkFor(const Session& session)
{
    auto* manager = new net::AccessManager;
    manager->setCookies(session.cookies);
    // The manager answers a server and realm once: asked again, the answer was refused.
    manager->setSignIn(session.signIn);
    return manager;
}

QString BackgroundDownloads::safeFileName(const QString& name, const QString& fallback)
{
    QString safe;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            continue;
        safe.append(c);
    }
    safe = safe.trimmed();
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    // Names stay short enough for every file system (255 bytes).
    while (safe.toUtf8().size() > 200)
        safe.chop(1);
    return safe.isEmpty() ? fallback : safe;
}

QString BackgroundDownloads::fileNameOf(const QUrl& url, const QString& fallback)
{
    // A data address's path is its content, not a name.
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return fallback;
    const QString path = url.path(QUrl::FullyEncoded);
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return safeFileName(QUrl::fromPercentEncoding(last.toUtf8()), fallback);
}

bool BackgroundDownloads::enqueue(const QUrl& url, const QString& directory, const QString& fileName,
    const Notice& notice, std::function<void(const Result&)> done, QString* error, std::optional<Session> session)
{
    auto refuse = [&](const QString& why) {
        Log::info(kTag + QStringLiteral("not queued: ") + why);
        if (error)
            *error = why;
        return false;
    };
    const QString scheme = url.scheme().toLower();
    if (!url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("data")))
        return refuse(QStringLiteral("only http, https and data addresses are fetched"));
    if (directory.isEmpty())
        return refuse(QStringLiteral("no folder to download into"));
    const QDir dir(Paths::ensure(directory));
    if (!dir.exists())
        return refuse(QStringLiteral("no folder to download into"));
    const QString name = safeFileName(fileName, QStringLiteral("download"));
    auto part = std::make_shared<QTemporaryFile>(dir.filePath(QStringLiteral(".download-XXXXXX")));
    if (!part->open())
        return refuse(QStringLiteral("cannot write into ") + dir.path());

    // Redirects are followed unless they go from https to http.
    net::Request request(url);
    request.setRedirectPolicy(net::RedirectPolicy::NoLessSafe);
    net::AccessManager* manager = session ? networkFor(*session) : network();
    net::Reply* reply = manager->get(request);
    if (session)
        QObject::connect(reply, &QObject::destroyed, manager, &QObject::deleteLater);
    ++running_;
    Log::info(kTag + QStringLiteral("queued %1 from %2").arg(name, url.host()));
    auto written = std::make_shared<bool>(true);
    QObject::connect(reply, &net::Reply::readyRead, reply, [reply, part, written] {
        const QByteArray chunk = reply->readAll();
        if (*written && part->write(chunk) != chunk.size())
            *written = false;
    });
    QObject::connect(reply, &net::Reply::finished, reply, [this, reply, part, written, dir, name, notice, done] {
        reply->deleteLater();
        --running_;
        const QByteArray rest = reply->readAll();
        if (*written && part->write(rest) != rest.size())
            *written = false;
        Result result;
        if (reply->error() != net::Reply::NoError)
            result.error = reply->errorString();
        else if (!*written || !part->flush())
            result.error = QStringLiteral("the file could not be written");
        else if ((result.path = keep(*part, dir, name)).isEmpty())
            result.error = QStringLiteral("no free name for ") + name;
        result.ok = result.error.isEmpty();
        // The hidden part goes either way: the kept file is its own link.
        part->remove();
        const QString shownName = result.ok ? QFileInfo(result.path).fileName() : name;
        Log::info(kTag
            + (result.ok ? QStringLiteral("arrived: ") + shownName
                         : QStringLiteral("failed: %1 (%2)").arg(name, result.error)));
        LocalNotificationRequest note;
        note.identifier = QStringLiteral("download:") + (result.ok ? result.path : dir.filePath(name));
        note.title = result.ok ? notice.done : notice.failed;
        note.body = result.ok ? result.path : name;
        note.sound = false;
        if (!note.title.isEmpty())
            LocalNotifications::instance().add(note);
        if (done)
            done(result);
    });
    return true;
}
