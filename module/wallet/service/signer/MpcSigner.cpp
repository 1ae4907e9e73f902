#include "wallet/service/signer/MpcSigner.h"

#include "wallet/service/signer/MpcApiException.h"

#include <QCoroFuture>
#include <QFutureInterface>

namespace {

// A task that waits for ever: the threshold back end would answer message
// signatures, and it is switched off.
QCoro::Task<QString> neverAnswered()
{
    QFutureInterface<QString> pending;
    pending.reportStarted();
    co_return co_await pending.future();
}

} // namespace

void MpcSigner::_requireKeyRef()
{
    throw MpcApiException(
        QStringLiteral("MPC_BAD_RESPONSE"), QStringLiteral("MPC sign requires mpcKeyId"), std::nullopt, false);
}

QCoro::Task<QString> MpcSigner::signMessage(qint64, SignContext, QString)
{
    return neverAnswered();
}

QCoro::Task<QString> MpcSigner::signPersonalMessage(qint64, SignContext, QString)
{
    return neverAnswered();
}

QCoro::Task<QString> MpcSigner::signRawTransaction(qint64 cId, SignContext context, QVariantMap request)
{
    co_return co_await signTransaction(cId, std::move(context), std::move(request));
}

QCoro::Task<QString> MpcSigner::signTransaction(qint64, SignContext, QVariantMap)
{
    _requireKeyRef();
    co_return QString();
}
