#include "wallet/service/MultiSignTransactionService.h"

#include "os/Clock.h"
#include "wallet/data/db/MultiSignTransactionDao.h"

#include <QJsonArray>
#include <QJsonDocument>

MultiSignTransactionService::MultiSignTransactionService(MultiSignTransactionDao& dao, Now now)
    : dao_(dao)
    , now_(std::move(now))
{
    if (!now_)
        now_ = [] { return ::Clock::current().nowMs() / 1000; };
}

QStringList MultiSignTransactionService::normalizeApprovals(const QStringList& approvals)
{
    Q_UNUSED(approvals);
    return {};
}

QString MultiSignTransactionService::encodeApprovals(const QStringList& approvals)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(normalizeApprovals(approvals))).toJson(QJsonDocument::Compact));
}

QCoro::Task<qint64> MultiSignTransactionService::createPendingTransaction(QString accountAddress, QString amount,
    qint64 cId, QString contractAddress, QString fee, QString nonce, QString fromAddress, QString toAddress)
{
    co_return co_await dao_.insertMultiSignTransaction(
        accountAddress, amount, cId, contractAddress, fee, fromAddress, nonce, encodeApprovals({}), now_(), toAddress);
}
