#pragma once
// The wallet's own preferences store, apart from the host's: texts, text
// lists and flags in a file of the preferences folder. One per engine, loaded
// once off the main thread; concurrent first callers share that one load.
// Writes made before the load finishes wait for it (they are never dropped).
// Main thread only, apart from the load.
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class UserDefaults;

class SpUtil {
public:
    explicit SpUtil(QString filePath);
    ~SpUtil();

    // The current engine's store, loaded on first use.
    static QCoro::Task<SpUtil*> getInstance();
    // The current engine's store when loaded, else null.
    static SpUtil* loaded();
    // How many stores were loaded in this process (to show the load runs once).
    static int loadCount();
    static QString defaultPath();

    // "" when the key is absent.
    QString getString(const QString& key) const;
    QStringList getStringList(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    bool putString(const QString& key, const QString& value);
    bool putStringList(const QString& key, const QStringList& value);
    bool putBool(const QString& key, bool value);

    // Engine-level forms that never drop: reads give "" (or empty) before the
    // load; writes wait for it.
    static QString readString(const QString& key);
    static QCoro::Task<bool> writeString(QString key, QString value);
    static QCoro::Task<bool> writeStringList(QString key, QStringList value);

private:
    std::unique_ptr<UserDefaults> store_;
};

// Texts stored under the lower-case hex MD5 of their key.
QCoro::Task<std::optional<QString>> getStringFromLocalStorage(QString key);
QCoro::Task<void> putStringToLocalStorage(QString key, QString value);
