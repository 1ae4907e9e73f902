#include "wallet/service/signer/MpcApi.h"

#include "wallet/service/signer/MpcApiException.h"

MpcApi::MpcApi(QString baseUrl, std::optional<MpcRetryPolicy> retryPolicy)
    : baseUrl_(std::move(baseUrl))
    , headers_ { { "__channel", "1003" }, { "content-type", "application/json" } }
    , retryPolicy_(retryPolicy)
{
    while (baseUrl_.endsWith(QLatin1Char('/')))
        baseUrl_.chop(1);
}

MpcApiException::MpcApiException(QString code, QString message, std::optional<int> statusCode, bool recoverable)
    : WalletCoreError(std::move(message))
    , code_(std::move(code))
    , statusCode_(statusCode)
    , recoverable_(recoverable)
{
}

QString MpcApiException::toString() const
{
    return QStringLiteral("MpcApiException(code: %1, statusCode: %2, recoverable: %3, message: %4)")
        .arg(code_, statusCode_ ? QString::number(*statusCode_) : QStringLiteral("null"),
            recoverable_ ? QStringLiteral("true") : QStringLiteral("false"), message());
}
