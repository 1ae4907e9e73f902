#pragma once
// The app's persistent key-value store (not for secrets: see Keychain). Values
// keep their kind: bool, integer, double, text, date, bytes, or any value the
// channel codec carries (lists and maps). An absent key differs from a false or
// zero one: objectForKey gives an invalid QVariant and contains() is false.
// Changes are kept in memory and written to the home's file by synchronize()
// (also on release of the store). A file that cannot be read is never written
// over: it is renamed aside (damagedCopyPath) and the store starts empty.
// Safe from any thread.
#include <QDateTime>
#include <QMutex>
#include <QVariant>
#include <atomic>
#include <memory>
#include <optional>

class UserDefaults {
public:
    // The store of the current home (re-opened when TOLVANA_HOME changes).
    static UserDefaults& standard();

    explicit UserDefaults(QString filePath);
    ~UserDefaults();

    bool contains(const QString& key) const;
    QVariant objectForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QString stringForKey(const QString& key) const; // null when absent or not text-like
    QDateTime dateForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;

    void setObject(const QString& key, const QVariant& value); // an invalid value removes the key
    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setDate(const QString& key, const QDateTime& value);
    void setData(const QString& key, const QByteArray& value);
    void removeObjectForKey(const QString& key);
    QStringList keys() const;

    // Writes the store to its file; false when the write failed.
    bool synchronize();
    // The same write, made on a queue of its own, for a caller that must not
    // wait on the disk (the main thread answering a login): a file's sync can
    // take tens of milliseconds while the disk is busy. A failure is logged
    // and the next synchronize() writes again; so does the store's release
    // while a write it queued has not been made.
    void synchronizeSoon();
    QString filePath() const { return path_; }
    // Where an unreadable file found at opening was kept; empty when none was.
    QString damagedCopyPath() const { return damagedCopyPath_; }

private:
    // One write at a time, newest values last: a write of values older than
    // those already written is skipped.
    struct FileState {
        QMutex mutex; // held across a write (never while mutex_ is held)
        std::atomic<quint64> written { 0 };
        std::atomic<bool> failed { false };
    };
    // The values a write takes, numbered in the order they were taken.
    struct Snapshot {
        QVariantMap values;
        quint64 seq = 0;
    };
    void load();
    // The values to write now, marked written; none when there is nothing to
    // write, or (`refused`) when the store must not be written. `catchUp`
    // also takes values already handed to a write not made yet.
    std::optional<Snapshot> takeForWrite(bool catchUp, bool& refused);
    static bool writeValues(const QString& path, const QVariantMap& values, quint64 seq, FileState& state);

    QString path_;
    QString damagedCopyPath_;
    bool readOnly_ = false;
    mutable QMutex mutex_;
    QVariantMap values_;
    bool dirty_ = false;
    quint64 seq_ = 0; // of the last values handed to a write
    std::shared_ptr<FileState> file_ = std::make_shared<FileState>();
};
