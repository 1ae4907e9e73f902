#include "wallet/data/db/DbWorker.h"

DbWorker::DbWorker(QString path, OpenHook onOpen)
    : connection_(std::move(path))
    , onOpen_(std::move(onOpen))
{
    setObjectName(QStringLiteral("wallet-db"));
}

DbWorker::~DbWorker()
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
