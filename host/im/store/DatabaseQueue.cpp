#include "im/store/DatabaseQueue.h"

#include "im/store/SqliteConnection.h"
#include "os/DispatchQueue.h"

DatabaseQueue::DatabaseQueue(const QString& path, const QString& label)
    : path_(path), queue_(DispatchQueue::serial(label))
{
    // The connection is made on the queue's thread, where it will be used.
    queue_->sync([this] { connection_ = SqliteConnection::open(path_, &openError_); });
}

DatabaseQueue::~DatabaseQueue()
{
    queue_->sync([this] { connection_.reset(); });
}

bool DatabaseQueue::inDatabase(const std::function<void(SqliteConnection&)>& block)
{
    bool ran = false;
    queue_->sync([&] {
        if (!connection_)
            return;
        block(*connection_);
        ran = true;
    });
    return ran;
}

bool DatabaseQueue::inTransaction(const std::function<void(SqliteConnection&, bool&)>& block)
{
    bool committed = false;
    queue_->sync([&] {
        if (!connection_ || !connection_->beginTransaction())
            return;
        bool rollback = false;
        block(*connection_, rollback);
        if (rollback) {
            connection_->rollback();
            return;
        }
        committed = connection_->commit();
        if (!committed)
            connection_->rollback();
    });
    return committed;
}
