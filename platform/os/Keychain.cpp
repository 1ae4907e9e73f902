#include "Keychain.h"

#include "Log.h"
#include "Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLibrary>
#include <QMutexLocker>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<Keychain*> g_installed { nullptr };

struct Standard {
    QMutex mutex;
    QString of; // the store's kind and home
    std::unique_ptr<Keychain> store;
};
Standard& standardSlot()
{
    static Standard s;
    return s;
}

QString keyOf(const QString& service, const QString& account)
{
    return service + QLatin1Char('\x1f') + account;
}

// What stands in when the keyring's library cannot be opened: no secure
// store answers, as on a desktop without a keyring.
class NoKeychain : public Keychain {
public:
    using Keychain::get;
    using Keychain::lookup;
    using Keychain::remove;
    using Keychain::set;
    std::optional<QString> get(const QString&, const QString&) override { return std::nullopt; }
    bool set(const QString&, const QString&, const QString&) override { return false; }
    bool remove(const QString&, const QString&) override { return false; }
    Lookup lookup(const QString&, const QString&) override { return { Status::Unavailable, {} }; }
};

// The keyring's entries of the home, from the keyring library of the bundle
// folder, opened here at first use and kept open for the life of the process.
std::unique_ptr<Keychain> keyringOf(const QString& home, const QString& legacyFile)
{
    using Create = Keychain* (*)(const QString* home, const QString* legacyFile);
    static QLibrary library(Paths::bundle() + QStringLiteral("/libtolvana_keyring.so"));
    const auto create = reinterpret_cast<Create>(library.resolve("tolvana_keyring_create"));
    if (!create) {
        Log::error(QStringLiteral("[Keychain] no keyring: ") + library.errorString());
        return std::make_unique<NoKeychain>();
    }
    return std::unique_ptr<Keychain>(create(&home, &legacyFile));
}
}

Keychain& Keychain::standard()
{
    if (Keychain* k = g_installed.load())
        return *k;
    auto& slot = standardSlot();
    QMutexLocker lock(&slot.mutex);
    const QString home = Paths::home();
    const QString file = home + QStringLiteral("/Library/Keychains/login.keychain");
    const bool fileChosen = qEnvironmentVariable("TOLVANA_KEYCHAIN") == QLatin1String("file");
    const QString of = (fileChosen ? QStringLiteral("file:") : QStringLiteral("keyring:")) + home;
    if (!slot.store || slot.of != of) {
        if (fileChosen) {
            Paths::keychain(); // the owner-only folder
            slot.store = std::make_unique<FileKeychain>(file);
        } else {
            slot.store = keyringOf(home, file);
        }
        slot.of = of;
    }
    return *slot.store;
}

void Keychain::setStandard(Keychain* keychain)
{
    g_installed.store(keychain);
}

Keychain::Lookup Keychain::lookup(const QString& service, const QString& account)
{
    if (std::optional<QString> value = get(service, account))
        return { Status::Found, *value };
    return {};
}

FileKeychain::FileKeychain(QString filePath)
    : path_(std::move(filePath))
{
}

std::optional<QJsonObject> FileKeychain::read() const
{
    QFile file(path_);
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        Log::error(QStringLiteral("[Keychain] cannot open the store: %1").arg(file.errorString()));
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (file.error() != QFileDevice::NoError || !doc.isObject()) {
        // Damaged, not empty: every secret in it would be lost if it were rewritten.
        Log::error(QStringLiteral("[Keychain] unreadable store, left untouched"));
        return std::nullopt;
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
    // A full disk may only show here; the old store stays until the new one is whole.
    const bool flushed = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !flushed) {
        ::unlink(tmp.constData());
        Log::error(QStringLiteral("[Keychain] cannot write the store"));
        return false;
    }
    if (::rename(tmp.constData(), QFile::encodeName(path_).constData()) != 0) {
        ::unlink(tmp.constData());
        Log::error(QStringLiteral("[Keychain] cannot replace the store"));
        return false;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir); // the rename itself survives a crash
        ::close(dir);
    }
    return true;
}

Keychain::Lookup FileKeychain::lookup(const QString& service, const QString& account)
{
    QMutexLocker lock(&mutex_);
    const std::optional<QJsonObject> all = read();
    if (!all)
        return { Status::Unreadable, {} };
    const QJsonValue v = all->value(keyOf(service, account));
    if (v.isUndefined())
        return {};
    if (!v.isString())
        return { Status::Unreadable, {} };
    return { Status::Found, v.toString() };
}

std::optional<QString> FileKeychain::get(const QString& service, const QString& account)
{
    const Lookup found = lookup(service, account);
    if (found.status != Status::Found)
        return std::nullopt;
    return found.value;
}

std::optional<QList<FileKeychain::Entry>> FileKeychain::entries()
{
    QMutexLocker lock(&mutex_);
    const std::optional<QJsonObject> all = read();
    if (!all)
        return std::nullopt;
    QList<Entry> out;
    for (auto it = all->begin(); it != all->end(); ++it) {
        const qsizetype cut = it.key().indexOf(QLatin1Char('\x1f'));
        if (cut < 0 || !it.value().isString())
            return std::nullopt; // not written by this store
        out << Entry { it.key().left(cut), it.key().mid(cut + 1), it.value().toString() };
    }
    return out;
}

bool FileKeychain::set(const QString& service, const QString& account, const QString& value)
{
    QMutexLocker lock(&mutex_);
    std::optional<QJsonObject> all = read();
    if (!all)
        return false;
    all->insert(keyOf(service, account), value);
    return write(*all);
}

bool FileKeychain::remove(const QString& service, const QString& account)
{
    QMutexLocker lock(&mutex_);
    std::optional<QJsonObject> all = read();
    if (!all)
        return false;
    if (!all->contains(keyOf(service, account)))
        return true;
    all->remove(keyOf(service, account));
    return write(*all);
}
