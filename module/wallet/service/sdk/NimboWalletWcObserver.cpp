#include "wallet/service/sdk/NimboWalletWcObserver.h"

#include "wallet/service/sdk/EngineScope.h"

NimboWalletWcObserver& NimboWalletWcObserver::stream()
{
    return walletengine::current()->singleton<NimboWalletWcObserver>("wallet.wcObserver");
}

void NimboWalletWcObserver::emitEvent(NimboWalletWcEvent event)
{
    NimboWalletWcObserver& s = stream();
    if (s.closed_)
        return;
    event.time = QDateTime::currentDateTime();
    Q_EMIT s.emitted(event);
}
