#pragma once
// The state of a product-wallet payment, as the payment step follows it.
#include <QString>

namespace finance {

enum class TolvanaStatus {
    creating, // the payment is being created
    pending, // created, waiting for the user to pay
    success,
    failed, // the payment failed (or the wait timed out)
    error, // creating or querying the payment failed on the way
};

// "TolvanaStatus." followed by the value's name.
inline QString toString(TolvanaStatus status)
{
    switch (status) {
    case TolvanaStatus::creating:
        return QStringLiteral("TolvanaStatus.creating");
    case TolvanaStatus::pending:
        return QStringLiteral("TolvanaStatus.pending");
    case TolvanaStatus::success:
        return QStringLiteral("TolvanaStatus.success");
    case TolvanaStatus::failed:
        return QStringLiteral("TolvanaStatus.failed");
    case TolvanaStatus::error:
        return QStringLiteral("TolvanaStatus.error");
    }
    return {};
}

} // namespace finance
