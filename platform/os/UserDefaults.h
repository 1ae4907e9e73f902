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
#include <memory>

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
    QString filePath() const { return path_; }
    // Where an unreadable file found at opening was kept; empty when none was.
    QString damagedCopyPath() const { return damagedCopyPath_; }

private:
    void load();

    QString path_;
    QString damagedCopyPath_;
    bool readOnly_ = false;
    mutable QMutex mutex_;
    QVariantMap values_;
    bool dirty_ = false;
};
