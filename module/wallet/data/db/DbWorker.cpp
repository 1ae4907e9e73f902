#include "wallet/data/db/DbWorker.h"

#include <QCoreApplication>
#include <QSet>
#include <utility>

namespace {

QMutex& workersMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<DbWorker*>& workers()
{
    static QSet<DbWorker*> running;
    return running;
}

// A write the program made as it closed (a page's last save) would otherwise
// be dropped with the thread at the process's end.
void finishEveryWorker()
{
    QMutexLocker lock(&workersMutex());
    for (DbWorker* worker : std::as_const(workers()))
        worker->finish();
}

} // namespace

DbWorker::DbWorker(QString path, OpenHook onOpen)
    : connection_(std::move(path))
    , onOpen_(std::move(onOpen))
{
    setObjectName(QStringLiteral("wallet-db"));
    QMutexLocker lock(&workersMutex());
    [[maybe_unused]] static const bool routine = [] {
        qAddPostRoutine(finishEveryWorker);
        return true;
    }();
    workers().insert(this);
}

DbWorker::~DbWorker()
{
    {
        QMutexLocker lock(&workersMutex());
        workers().remove(this);
    }
    finish();
}

void DbWorker::finish()
{
    {
        QMutexLocker lock(&mutex_);
        stopping_ = true;
        wake_.wakeAll();
    }
    wait();
}

void DbWorker::post(Job job)
{
    QMutexLocker lock(&mutex_);
    jobs_.push_back(std::move(job));
    if (!isRunning())
        start();
    wake_.wakeAll();
}

void DbWorker::run()
{
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&mutex_);
            while (jobs_.empty() && !stopping_)
                wake_.wait(&mutex_);
            if (jobs_.empty())
                break; // stopping, and everything posted has run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (!connection_.isOpen()) {
            try {
                connection_.open();
                onOpen_(connection_);
            } catch (...) {
                connection_.close();
                job(nullptr, std::current_exception());
                continue;
            }
        }
        job(&connection_, nullptr);
    }
    connection_.close();
}
