#pragma once
// The transfer's confirmation sheet ("确认信息"), opened by the transfer
// screen after its own checks and the user's password or biometric check. It
// shows exactly what is sent: the amount as typed with the asset's symbol
// ("confirm.amount"), the whole receiving address ("confirm.address") and
// the estimated fee with the chain's symbol ("confirm.fee"). "确认"
// ("confirm.ok") closes it, sends with the loading dialog shown and, once the
// handler answers with a transaction, opens its detail in place of the
// transfer screen; "取消" ("confirm.cancel") sends nothing.
#include "wallet/core/TranBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class WalletTransferHandler;

struct WalletTransferConfirmation {
    struct Transfer {
        // Shared: the transfer it sends runs on after the sheet and its page close.
        std::shared_ptr<WalletTransferHandler> handler;
        AssetBean asset;
        std::shared_ptr<ChainBean> chain;
        QString toAddress;
        QString amountText;
        // "/tran_info" with the asset, the new transaction and the chain, in
        // place of the transfer screen.
        std::function<void(const AssetBean&, const TranBean&, const std::shared_ptr<ChainBean>&)> openTranInfo;
    };

    // Opens the sheet and returns at once.
    static void doubleCheckDialog(QWidget* context, Transfer transfer);
    // The whole flow, ending when the sheet is cancelled or the transfer answered.
    static QCoro::Task<void> confirm(QWidget* context, Transfer transfer);

    static QString amountLine(const QString& amountText, const AssetBean& asset);
    static QString feeLine(const QString& fee, const ChainBean& chain);
};
