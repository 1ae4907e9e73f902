#pragma once
// The transfer page ("/transfer"): the asset and network ("transfer.selector",
// switchable only with a multi-chain entry), the amount ("transfer.amount",
// "transfer.all" fills what is available), the recipient
// ("transfer.recipient", "transfer.book", "transfer.scan"), the estimated fee
// ("transfer.fee") and "确认" ("transfer.confirm"), which runs the checks,
// the biometric check or the password sheet ("transfer.password") and the
// confirmation sheet that sends. The route's provider builds the page anew
// on every change of the transfer state: what the user typed and chose lives
// in the route's Fields.
#include "wallet/model/AccountBean.h"
#include "wallet/model/AddressBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/MutilChainAssetBean.h"
#include "wallet/screenutils/PortsCheck.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class WalletTransferHandler;

class WalletTransferPage : public QWidget {
    Q_OBJECT
public:
    using ChainLookup = std::function<std::shared_ptr<ChainBean>(qint64 cId)>;

    struct Fields {
        QString recipient;
        QString amount;
        std::shared_ptr<MutilChainAssetBean> multiAsset;
        // Set once from the route, then by switching asset and network.
        bool chosen = false;
        std::shared_ptr<ChainBean> chain;
        std::optional<AssetBean> asset;
        std::shared_ptr<AddressBean> address;
        // A tap on 确认 waits for the fee asked again: the page built with
        // the fee goes on with the checks.
        bool confirmWhenFeeRead = false;
    };

    struct Ports {
        WalletScreenPorts screens;
        ChainLookup chainOf;
        // Whether an address is valid for a coin type (the wallet core's check).
        std::function<bool(const QString& address, int coinType)> isValidAddress;
        // The current wallet's addresses and cached balance lines, for switching.
        std::function<std::optional<AccountBean>()> currentAccount;
        std::function<QCoro::Task<QList<AssetBean>>(qint64 accountId)> cachedBalances;
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const
        {
            return PortsCheck()
                .within("screens", screens.unwired())("chainOf", chainOf)("isValidAddress", isValidAddress)(
                    "currentAccount", currentAccount)("cachedBalances", cachedBalances)
                .unwired();
        }
    };

    WalletTransferPage(std::shared_ptr<WalletTransferHandler> handler, std::shared_ptr<Fields> fields, Ports ports,
        QWidget* parent = nullptr);

    // The unit the amount is in: the entry's name, else the asset's symbol.
    QString unit() const;
    // The available amount as row 2 shows it.
    QString availableShown() const;

private:
    // What is said of a fee not read, in the fee line's words.
    static QString feeUnreadText(QWidget* on);
    QCoro::Task<void> confirm();
    QCoro::Task<void> switchAsset();
    QCoro::Task<void> pickFromBook();
    QCoro::Task<void> scan();
    QCoro::Task<bool> unlock();
    void toast(const QString& source);

    std::shared_ptr<WalletTransferHandler> handler_;
    std::shared_ptr<Fields> fields_;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    QLineEdit* amount_ = nullptr;
    QLineEdit* recipient_ = nullptr;
};
