#pragma once
// The one background thread of a wallet database. It owns the connection,
// opens it when the first job arrives (running the open hook: creation,
// upgrade and the before-open work), and runs jobs one at a time in the order
// they were posted. A failed open fails the job that caused it; the next job
// tries again. What was posted before the program ends is written: the
// workers still running finish their jobs when the application object goes
// (a database left open to the end, as the program's is, included).
#include "wallet/data/db/Connection.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <deque>
#include <exception>
#include <functional>

class DbWorker : public QThread {
public:
    // Called with the open connection, or with nullptr and the open's error.
    using Job = std::function<void(Connection*, std::exception_ptr)>;
    using OpenHook = std::function<void(Connection&)>;

    DbWorker(QString path, OpenHook onOpen);
    ~DbWorker() override;

    void post(Job job);
    // Runs what was posted, then ends the thread (a later post starts it again).
    void finish();

protected:
    void run() override;

private:
    Connection connection_;
    OpenHook onOpen_;
    QMutex mutex_;
    QWaitCondition wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
};
