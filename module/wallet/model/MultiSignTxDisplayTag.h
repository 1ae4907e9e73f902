#pragma once
// How a multi-signature transaction shows in the records list and the
// transaction detail.
#include <QString>

enum class MultiSignTxDisplayTag { none, pendingSignatures, pendingBroadcast, success, failed };

// "MultiSignTxDisplayTag." followed by the value's name.
QString toString(MultiSignTxDisplayTag tag);
