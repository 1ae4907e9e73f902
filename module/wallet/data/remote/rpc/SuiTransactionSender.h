#pragma once
// The sender written inside Sui transaction data (BCS, version 1, a
// programmable transaction), so that a dapp's bytes are signed only when they
// spend from the signing account. Any thread.
#include <QByteArray>

namespace SuiTransactionSender {

// The 32 sender bytes. Throws WalletCoreError for bytes that are not a whole
// version-1 programmable transaction.
QByteArray of(const QByteArray& txBytes);

} // namespace SuiTransactionSender
