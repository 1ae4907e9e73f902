#include "TransactionListHandler.h"

#include "os/Log.h"

#include <qcoro/qcorotask.h>

TransactionListHandler::TransactionListHandler(std::shared_ptr<TransactionListStore> store,
    std::shared_ptr<ChainBean> chain, AccountBean account, std::shared_ptr<TransactionHistoryRepository> repository)
    : store_(std::move(store))
    , chain_(std::move(chain))
    , account_(std::move(account))
    , repository_(std::move(repository))
{
}

QCoro::Task<void> TransactionListHandler::load(std::shared_ptr<TransactionListStore> store,
    std::shared_ptr<TransactionHistoryRepository> repository, AccountBean account, std::shared_ptr<int> running)
{
    ++*running;
    try {
        QList<TranBean> list = co_await repository->loadAccountTransactions(account);
        store->dispatch(TransactionListTranList { std::move(list) });
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("transaction list load failed: ") + QString::fromUtf8(e.what()));
    }
    --*running;
}

QCoro::Task<void> TransactionListHandler::init()
{
    const std::shared_ptr<TransactionListHandler> keep = shared_from_this();
    co_await load(store_, repository_, account_, running_);
    // Not awaited: a task left alone runs on to its end.
    [[maybe_unused]] QCoro::Task<void> refresh = load(store_, repository_, account_, running_);
}

QCoro::Task<void> TransactionListHandler::fetchOwnBalance()
{
    co_await load(store_, repository_, account_, running_);
}
