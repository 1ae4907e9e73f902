#include "Keychain.h"

#include "Log.h"
#include "Paths.h"

#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<Keychain*> g_installed{nullptr};

struct Standard {
    QMutex mutex;
    std::unique_ptr<FileKeychain> store;
};
Standard& standardSlot()
{
    static Standard s;
    return s;
}

QString keyOf(const QString& service, const QString& account) { return service + QLatin1Char('\x1f') + account; }
}

Keychain& Keychain::standard()
{
    if (Keychain* k = g_installed.load())
        return *k;
    auto& slot = standardSlot();
    QMutexLocker lock(&slot.mutex);
    const QString path = Paths::keychain() + QStringLiteral("/login.keychain");
    if (!slot.store || slot.store->filePath() != path)
        slot.store = std::make_unique<FileKeychain>(path);
    return *slot.store;
}

void Keychain::setStandard(Keychain* keychain) { g_installed.store(keychain); }

FileKeychain::FileKeychain(QString filePath) : path_(std::move(filePath)) {}

QJsonObject FileKeychain::read() const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) {
        Log::error(QStringLiteral("[Keychain] unreadable store, treating it as empty"));
        return {};
    }
    return doc.object();
}

bool FileKeychain::write(const QJsonObject& all) const
{
    // Written owner-only from the first byte, then renamed over the old file.
    const QByteArray tmp = QFile::encodeName(path_ + QStringLiteral(".tmp"));
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        Log::error(QStringLiteral("[Keychain] cannot write the store"));
        return false;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    const QByteArray bytes = QJsonDocument(all).toJson(QJsonDocument::Compact);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.constData());
            Log::error(QStringLiteral("[Keychain] cannot write the store"));
            return false;
        }
        done += n;
    }
    ::fsync(fd);
    ::close(fd);
    if (::rename(tmp.constData(), QFile::encodeName(path_).constData()) != 0) {
        ::unlink(tmp.constData());
        Log::error(QStringLiteral("[Keychain] cannot replace the store"));
        return false;
    }
    return true;
}

std::optional<QString> FileKeychain::get(const QString& service, const QString& account)
{
    QMutexLocker lock(&mutex_);
    const QJsonValue v = read().value(keyOf(service, account));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

bool FileKeychain::set(const QString& service, const QString& account, const QString& value)
{
    QMutexLocker lock(&mutex_);
    QJsonObject all = read();
    all.insert(keyOf(service, account), value);
    return write(all);
}

bool FileKeychain::remove(const QString& service, const QString& account)
{
    QMutexLocker lock(&mutex_);
    QJsonObject all = read();
    if (!all.contains(keyOf(service, account)))
        return true;
    all.remove(keyOf(service, account));
    return write(all);
}
