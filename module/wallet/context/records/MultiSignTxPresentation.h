#pragma once
// The display tag of a multi-signature transaction from its stored status
// (-2 waiting for signatures, -1 pending, 0 confirmed, 1 failed) and its
// transaction id, which is empty until it has been broadcast.
#include "wallet/model/MultiSignTxDisplayTag.h"

#include <QString>

struct MultiSignTxPresentation {
    static MultiSignTxDisplayTag resolveTag(int status, const QString& txId);
};
