#include "wallet/model/MultiSignTxDisplayTag.h"

QString toString(MultiSignTxDisplayTag tag)
{
    // In the order of the enumeration.
    static constexpr const char* kNames[] = { "none", "pendingSignatures", "pendingBroadcast", "success", "failed" };
    return QStringLiteral("MultiSignTxDisplayTag.") + QLatin1String(kNames[int(tag)]);
}
