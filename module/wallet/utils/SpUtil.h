#pragma once
// The wallet's own preferences store, apart from the host's: texts, text
// lists and flags in a file of the preferences folder. One per engine, loaded
// once off the main thread; concurrent first callers share that one load.
// Writes made before the load finishes wait for it (they are never dropped).
// Every engine-level call takes the engine it works for, the current one when
// none is given; asynchronous callers pass the engine they captured, since
// their continuations run outside the engine's dispatch. Main thread only,
// apart from the load.
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class UserDefaults;

namespace veneer {
class EngineContext;
}

class SpUtil {
public:
    explicit SpUtil(QString filePath);
    ~SpUtil();

    // The engine's store, loaded on first use.
    static QCoro::Task<SpUtil*> getInstance(veneer::EngineContext* engine = nullptr);
    // The engine's store when loaded, else null.
    static SpUtil* loaded(veneer::EngineContext* engine = nullptr);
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
    bool remove(const QString& key);

    // Engine-level forms that never drop: reads give "" (or empty) before the
    // load; writes wait for it.
    static QString readString(const QString& key, veneer::EngineContext* engine = nullptr);
    static QCoro::Task<bool> writeString(QString key, QString value, veneer::EngineContext* engine = nullptr);
    static QCoro::Task<bool> writeStringList(QString key, QStringList value, veneer::EngineContext* engine = nullptr);

private:
    std::unique_ptr<UserDefaults> store_;
};

// Texts stored under the lower-case hex MD5 of their key.
QCoro::Task<std::optional<QString>> getStringFromLocalStorage(QString key, veneer::EngineContext* engine = nullptr);
QCoro::Task<void> putStringToLocalStorage(QString key, QString value, veneer::EngineContext* engine = nullptr);
