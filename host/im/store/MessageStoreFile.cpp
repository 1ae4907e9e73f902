#include "im/store/MessageStoreFile.h"

#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "os/StoreFile.h"

#include <QHash>
#include <QList>
#include <QMutex>

namespace {

// What became of the store of each file: the process keeps one queue per
// file, and tests move the home between cases.
struct StoreStates {
    QMutex mutex;
    QHash<QString, QString> keptAs; // database path -> where its damaged file went
    QHash<QString, QString> failures; // database path -> why it failed
    QList<MessageStoreFile::Event> untold; // events before anyone listened
    MessageStoreFile::Observer observer;
};

StoreStates& storeStates()
{
    static auto* states = new StoreStates;
    return *states;
}

void announce(const MessageStoreFile::Event& event)
{
    StoreStates& states = storeStates();
    MessageStoreFile::Observer observer;
    {
        QMutexLocker lock(&states.mutex);
        if (!states.observer) {
            states.untold << event;
            return;
        }
        observer = states.observer;
    }
    DispatchQueue::main().async([observer, event] { observer(event); });
}

} // namespace

void MessageStoreFile::markFailed(const QString& path, const QString& why)
{
    {
        QMutexLocker lock(&storeStates().mutex);
        if (storeStates().failures.contains(path))
            return;
        storeStates().failures.insert(path, why);
    }
    Log::error(QStringLiteral("[sqlite-MyDataBase] 消息数据库无法再保存消息，已停止收发消息：%1").arg(why));
    announce({ MessageStoreFile::Event::Kind::Failed, why });
}

bool MessageStoreFile::hasFailed(const QString& path)
{
    QMutexLocker lock(&storeStates().mutex);
    return storeStates().failures.contains(path);
}

// A damaged file is renamed aside with its log, and the queue starts a fresh one.
void MessageStoreFile::keepAsideIfDamaged(const QString& path)
{
    const QString damage = StoreFile::damageOf(path, StoreFile::Check::EveryPage);
    if (!damage.isEmpty())
        keepAsideDamaged(path, damage, !StoreFile::logDamageOf(path).isEmpty());
}

bool MessageStoreFile::keepAsideDamaged(const QString& path, const QString& damage, bool lastWritesLost)
{
    const QString kept = Paths::keepAside(path, StoreFile::companions());
    if (kept.isEmpty()) {
        markFailed(path, QStringLiteral("damaged (%1) and cannot be kept aside").arg(damage));
        return false;
    }
    Log::error(QStringLiteral("[sqlite-MyDataBase] 消息数据库已损坏（%1），原文件已保留为：%2，将使用新的数据库")
            .arg(damage, kept));
    {
        QMutexLocker lock(&storeStates().mutex);
        storeStates().keptAs.insert(path, kept);
    }
    announce({ MessageStoreFile::Event::Kind::DamagedFileKeptAside, kept, lastWritesLost });
    return true;
}

// After a write that was not stored: a file that fails its check is damaged,
// and every later message would be lost with it.
QString MessageStoreFile::checkAfterFailedWrite(const QString& path, SqliteConnection& db)
{
    if (hasFailed(path))
        return {};
    auto rs = db.executeQuery(QStringLiteral("PRAGMA quick_check(1)"));
    const QString verdict = rs && rs->next() ? rs->stringForColumn(0) : db.lastErrorMessage();
    if (verdict == QLatin1String("ok"))
        return {};
    return QStringLiteral("a write failed and the file failed its check: %1").arg(verdict);
}

QString MessageStoreFile::keptAs(const QString& path)
{
    QMutexLocker lock(&storeStates().mutex);
    return storeStates().keptAs.value(path);
}

void MessageStoreFile::setObserver(Observer observer)
{
    QList<Event> untold;
    {
        QMutexLocker lock(&storeStates().mutex);
        storeStates().observer = observer;
        if (observer)
            untold.swap(storeStates().untold);
    }
    for (const Event& event : std::as_const(untold))
        DispatchQueue::main().async([observer, event] { observer(event); });
}
