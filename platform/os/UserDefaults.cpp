#include "UserDefaults.h"

#include "DispatchQueue.h"
#include "Log.h"
#include "Paths.h"

#include <QDataStream>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>

namespace {
constexpr quint32 kMagic = 0x54554446; // "TUDF"
constexpr quint32 kVersion = 1;

struct Standard {
    QMutex mutex;
    std::unique_ptr<UserDefaults> store;
};
Standard& standardSlot()
{
    static Standard s;
    return s;
}
}

UserDefaults& UserDefaults::standard()
{
    auto& slot = standardSlot();
    QMutexLocker lock(&slot.mutex);
    const QString path = Paths::preferences() + QStringLiteral("/standard.defaults");
    if (!slot.store || slot.store->filePath() != path)
        slot.store = std::make_unique<UserDefaults>(path);
    return *slot.store;
}

UserDefaults::UserDefaults(QString filePath)
    : path_(std::move(filePath))
{
    load();
}

UserDefaults::~UserDefaults()
{
    synchronize();
}

void UserDefaults::load()
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists()) {
            readOnly_ = true;
            Log::error(QStringLiteral("[UserDefaults] cannot open %1: %2; nothing will be written over it")
                    .arg(path_, file.errorString()));
        }
        return;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0;
    in >> magic >> version;
    QVariantMap values;
    if (magic == kMagic && version == kVersion)
        in >> values;
    if (magic != kMagic || version != kVersion || in.status() != QDataStream::Ok) {
        file.close();
        // The next write would replace it: keep the damaged file beside the
        // store, under a name of its own, for whoever can still read it.
        const QString aside = Paths::keepAside(path_);
        if (!aside.isEmpty()) {
            damagedCopyPath_ = aside;
            Log::error(
                QStringLiteral("[UserDefaults] unreadable store %1 kept as %2, starting empty").arg(path_, aside));
        } else {
            // Not kept aside: never written over either, so nothing is lost.
            readOnly_ = true;
            Log::error(
                QStringLiteral("[UserDefaults] unreadable store %1 cannot be kept aside; it is left as it is and "
                               "nothing will be written over it")
                    .arg(path_));
        }
        return;
    }
    values_ = values;
}

std::optional<UserDefaults::Snapshot> UserDefaults::takeForWrite(bool catchUp, bool& refused)
{
    QMutexLocker lock(&mutex_);
    refused = false;
    // Values handed to a write not made yet (queued, or failed) are written
    // again by a write that catches up.
    const bool behind = catchUp && !readOnly_ && (file_->failed.load() || file_->written.load() < seq_);
    if (!dirty_ && !behind)
        return std::nullopt;
    if (readOnly_) {
        Log::error(QStringLiteral("[UserDefaults] not writing over the unreadable store %1").arg(path_));
        refused = true;
        return std::nullopt;
    }
    dirty_ = false;
    return Snapshot { values_, ++seq_ };
}

bool UserDefaults::synchronize()
{
    bool refused = false;
    const std::optional<Snapshot> snapshot = takeForWrite(true, refused);
    if (!snapshot)
        return !refused;
    return writeValues(path_, snapshot->values, snapshot->seq, *file_);
}

void UserDefaults::synchronizeSoon()
{
    bool refused = false;
    std::optional<Snapshot> snapshot = takeForWrite(false, refused);
    if (!snapshot)
        return;
    // Made once for the process and never released: a write queued at exit
    // finds it still there (the store's release writes what it did not).
    static const std::shared_ptr<DispatchQueue>* writer
        = new std::shared_ptr<DispatchQueue>(DispatchQueue::serial(QStringLiteral("com.tolvana.defaults.writer")));
    (*writer)->async([path = path_, values = std::move(snapshot->values), seq = snapshot->seq, file = file_] {
        writeValues(path, values, seq, *file);
    });
}

bool UserDefaults::writeValues(const QString& path, const QVariantMap& values, quint64 seq, FileState& state)
{
    QMutexLocker lock(&state.mutex);
    if (seq <= state.written)
        return true;
    const auto failed = [&](const QString& why) {
        Log::error(QStringLiteral("[UserDefaults] cannot write %1%2").arg(path, why));
        state.failed = true;
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral(": ") + file.errorString());
    // The user's own settings: owner-only, whatever mode an older file had.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kVersion << values;
    if (out.status() != QDataStream::Ok || !file.commit())
        return failed(QString());
    state.written = seq;
    state.failed = false;
    return true;
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return values_.contains(key);
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return values_.value(key);
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString() == QLatin1String("1")
            || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || v.toString().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    return objectForKey(key).toLongLong();
}
double UserDefaults::doubleForKey(const QString& key) const
{
    return objectForKey(key).toDouble();
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return v.toString();
    default:
        return {};
    }
}

QDateTime UserDefaults::dateForKey(const QString& key) const
{
    return objectForKey(key).toDateTime();
}
QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void UserDefaults::setObject(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    QMutexLocker lock(&mutex_);
    values_.insert(key, value);
    dirty_ = true;
}

void UserDefaults::setBool(const QString& key, bool value)
{
    setObject(key, QVariant(value));
}
void UserDefaults::setInteger(const QString& key, qint64 value)
{
    setObject(key, QVariant(qlonglong(value)));
}
void UserDefaults::setDouble(const QString& key, double value)
{
    setObject(key, QVariant(value));
}
void UserDefaults::setString(const QString& key, const QString& value)
{
    if (value.isNull())
        removeObjectForKey(key);
    else
        setObject(key, QVariant(value));
}
void UserDefaults::setDate(const QString& key, const QDateTime& value)
{
    setObject(key, QVariant(value));
}
void UserDefaults::setData(const QString& key, const QByteArray& value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    QMutexLocker lock(&mutex_);
    if (values_.remove(key))
        dirty_ = true;
}

QStringList UserDefaults::keys() const
{
    QMutexLocker lock(&mutex_);
    return values_.keys();
}
