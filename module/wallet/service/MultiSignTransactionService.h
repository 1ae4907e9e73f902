#pragma once
// The records of multi-signature transfers. Multi-signature is switched off,
// so nothing moves a row past "waiting for signatures"; this only records one.
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>

class MultiSignTransactionDao;

class MultiSignTransactionService {
public:
    static constexpr int kWaitingForSignatures = -2;
    using Now = std::function<qint64()>; // whole seconds since the epoch

    explicit MultiSignTransactionService(MultiSignTransactionDao& dao, Now now = {});

    // Inserts one row waiting for signatures with no approvals yet; the new row's id.
    QCoro::Task<qint64> createPendingTransaction(QString accountAddress, QString amount, qint64 cId,
        QString contractAddress, QString fee, QString nonce, QString fromAddress, QString toAddress);

    // The approvals as stored: the JSON list of normalizeApprovals.
    static QString encodeApprovals(const QStringList& approvals);
    // No approval is kept while multi-signature is off.
    static QStringList normalizeApprovals(const QStringList& approvals);

private:
    MultiSignTransactionDao& dao_;
    Now now_;
};
