#include "wallet/model/MultiSignTxDisplayTag.h"

QString toString(MultiSignTxDisplayTag tag)
{
    const char* name = "none";
    switch (tag) {
    case MultiSignTxDisplayTag::none:
        break;
    case MultiSignTxDisplayTag::pendingSignatures:
        name = "pendingSignatures";
        break;
    case MultiSignTxDisplayTag::pendingBroadcast:
        name = "pendingBroadcast";
        break;
    case MultiSignTxDisplayTag::success:
        name = "success";
        break;
    case MultiSignTxDisplayTag::failed:
        name = "failed";
        break;
    }
    return QStringLiteral("MultiSignTxDisplayTag.") + QLatin1String(name);
}
