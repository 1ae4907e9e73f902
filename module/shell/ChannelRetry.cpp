#include "ChannelRetry.h"

#include "api/HostCall.h"

namespace shell {

bool ChannelRetry::isRetryable(const veneer::MethodResponse& response)
{
    if (response.isMissing())
        return true;
    return response.isError() && response.code == QLatin1String("channel-error");
}

QCoro::Task<veneer::MethodResponse> invokeMethodWithRetry(
    veneer::MethodChannel channel, QString method, QVariant arguments)
{
    qint64 wait = ChannelRetry::kFirstWaitMs;
    for (int attempt = 0;; ++attempt) {
        veneer::MethodResponse response = co_await shellapi::callHost(channel, method, arguments);
        if (response.isSuccess() || !ChannelRetry::isRetryable(response) || attempt == ChannelRetry::kAttempts - 1)
            co_return response;
        if (!co_await shellapi::waitMs(wait))
            co_return response;
        wait *= 2;
    }
}

} // namespace shell
