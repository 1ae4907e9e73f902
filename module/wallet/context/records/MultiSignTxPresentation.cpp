#include "wallet/context/records/MultiSignTxPresentation.h"

MultiSignTxDisplayTag MultiSignTxPresentation::resolveTag(int status, const QString& txId)
{
    if (status == -2)
        return MultiSignTxDisplayTag::pendingSignatures;
    if (status == -1 && txId.trimmed().isEmpty())
        return MultiSignTxDisplayTag::pendingBroadcast;
    if (status == 0)
        return MultiSignTxDisplayTag::success;
    if (status == 1)
        return MultiSignTxDisplayTag::failed;
    return MultiSignTxDisplayTag::none;
}
