#pragma once
// The "显示私钥" flow of a wallet's management screen: pick one of the
// wallet's networks, prove ownership (the wallet password in a sheet, or the
// biometric check when that is switched on and the phone has one), read the
// warning, then see the key of the wallet's address on that network as text
// and QR code ("privateKey.text", "privateKey.qr") with a guarded
// "privateKey.copy". The key is never logged; it leaves the sheet only
// through the copy-risk sheet. Screenshots while the sheet is open warn.
#include "wallet/model/ChainBean.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>

class AccountManagerHandler;
class ChainService;
class QWidget;

struct PrivateKeyExport {
    static constexpr int kWarningDelayMs = 500;

    // The warning before the key shows (`showPrivateTipDialog`): a centred
    // white panel ("privateTip", 8-point corners) with the title, the
    // ownership message in bold, the three half-transparent lines
    // ("privateTip.lines") and "我知道了" ("privateTip.ok", 40 high). Yields
    // true from the button, nothing from a tap outside.
    static QCoro::Task<QVariant> showPrivateTipDialog(QWidget* context);

    // Returns when the flow ends. `pageChain` may be the all-chains entry.
    static QCoro::Task<void> run(QPointer<QWidget> context, AccountManagerHandler* handler,
        std::shared_ptr<ChainBean> pageChain, ChainService* chains, WalletScreenPorts ports);
};
