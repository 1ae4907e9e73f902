#pragma once
// One method-channel call repeated while the failure says that the other side
// is not there yet (no handler, not implemented, or the error code
// "channel-error"): six attempts in all, waiting 120 ms and doubling before
// each repeat (3720 ms of waits at most), on the engine's clock. Any other
// failure, and the sixth, reaches the caller unchanged. Logs nothing.
#include "veneer/MethodChannel.h"

#include <QCoroTask>

namespace shell {

struct ChannelRetry {
    static constexpr int kAttempts = 6;
    static constexpr qint64 kFirstWaitMs = 120;

    static bool isRetryable(const veneer::MethodResponse& response);
};

QCoro::Task<veneer::MethodResponse> invokeMethodWithRetry(
    veneer::MethodChannel channel, QString method, QVariant arguments = {});

} // namespace shell
