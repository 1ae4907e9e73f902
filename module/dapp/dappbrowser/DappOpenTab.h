#pragma once
// The wallet's discover tab until the dapp directory is there: an address
// field and "打开", which opens the address in the single-tab dapp browser on
// the wallet's chain (its current one when that is an EVM chain, else the
// first EVM chain) with the account's address on that chain.
// Object names: "DappOpenTab", "dappOpen.url", "dappOpen.open".
#include "wallet/model/AccountBean.h"
#include "wallet/model/ChainBean.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;

class DappOpenTab : public QWidget {
public:
    struct Target {
        QString url;
        std::shared_ptr<ChainBean> chain;
        AccountBean account;
        std::shared_ptr<AddressBean> address;
    };
    // What the tab needs: the wallet's account and chain now, the chain list,
    // and the opening of the browser.
    struct Ports {
        std::function<std::optional<AccountBean>()> account;
        std::function<std::shared_ptr<ChainBean>()> chain;
        std::function<QList<std::shared_ptr<ChainBean>>()> chains;
        std::function<void(const Target&)> open;
    };

    explicit DappOpenTab(Ports ports, QWidget* parent = nullptr);

    // The target for a typed address; none without an account, an EVM chain
    // or an address on it, or without an address to open.
    static std::optional<Target> targetFor(const QString& typed, const std::optional<AccountBean>& account,
        const std::shared_ptr<ChainBean>& current, const QList<std::shared_ptr<ChainBean>>& chains);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void submit();

    Ports ports_;
    QLineEdit* url_ = nullptr;
    class QPushButton* open_ = nullptr;
};
