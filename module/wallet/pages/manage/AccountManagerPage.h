#pragma once
// One wallet's page ("/account_manager", "钱包"): its name
// ("accountManager.name", rename sheet "accountManager.rename"), its address
// ("accountManager.address", shown as a QR sheet), the password change
// ("accountManager.password"), the mnemonic back-up for mnemonic wallets
// ("accountManager.backup"), the private key ("accountManager.privateKey")
// and "删除钱包" ("accountManager.delete"), which asks for confirmation and
// then the wallet password ("accountManager.deletePassword") before anything
// is deleted. The page closes once the wallet is gone.
#include "wallet/model/ChainBean.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

class AccountManagerHandler;
class ChainService;

class AccountManagerPage : public QWidget {
    Q_OBJECT
public:
    AccountManagerPage(std::shared_ptr<AccountManagerHandler> handler, std::shared_ptr<ChainBean> filter,
        WalletScreenPorts ports, ChainService* chains, QWidget* parent = nullptr);

    // Rename is possible for a text that is not empty and not the stored name.
    static bool canRename(const QString& typed, const QString& stored);

private:
    QCoro::Task<void> rename();
    QCoro::Task<void> changePassword();
    QCoro::Task<void> backup();
    QCoro::Task<void> showPrivateKey();
    QCoro::Task<void> deleteWallet();
    QCoro::Task<bool> biometricPasses();

    std::shared_ptr<AccountManagerHandler> handler_;
    std::shared_ptr<ChainBean> filter_;
    WalletScreenPorts ports_;
    ChainService* chains_;
};
