#pragma once
// One coin of the wallet held on one or several chains ("mutilCoin"): the
// title (logo, symbol over "多链" on the overview or the selected chain's
// name, and for a token on a chain tab the information icon; a tap there
// shows the token's details). With several chains a tab bar shows "总览"
// and one tab per chain ("tabBar.tab<i>"): the overview has the total
// ("mutilCoin.amount", "mutilCoin.value") and one row per chain
// ("mutilCoin.row<i>", a tap selects that chain's tab); each chain tab is
// that chain's coin page, embedded, built when first shown. With one chain
// the page is that chain's coin page. Main thread.
#include "wallet/model/AccountBean.h"
#include "wallet/model/MutilChainAssetBean.h"
#include "wallet/screenutils/PortsCheck.h"
#include "wallet/widgets/TokenDetailDialog.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QStackedWidget;
namespace kit {
class TitleTabBar;
}

class MutilCoinPage : public QWidget {
    Q_OBJECT
public:
    struct Ports {
        std::function<std::shared_ptr<ChainBean>(qint64 cId)> chainOf;
        // The embedded coin page of an asset at an address (none when the
        // account has no address on its chain), its history loading once.
        std::function<QWidget*(const AssetBean& asset, std::shared_ptr<AddressBean> address)> chainTab;
        TokenDetailDialog::Lookup tokenInfo;
        QString currencyMark;
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const
        {
            return PortsCheck()("chainOf", chainOf)("chainTab", chainTab)("tokenInfo", tokenInfo).unwired();
        }
    };

    MutilCoinPage(
        AccountBean account, std::shared_ptr<MutilChainAssetBean> entry, Ports ports, QWidget* parent = nullptr);

    // The chain's name, or "未知" when the catalogue lacks it.
    QString chainName(qint64 cId) const;
    int currentTab() const { return current_; }
    void selectTab(int index);
    // The asset of the selected chain tab, none on the overview.
    std::optional<AssetBean> selectedAsset() const;
    void showDetails();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showTitle();
    kit::TitleTabBar* makeTabs();
    QWidget* overview();

    AccountBean account_;
    std::shared_ptr<MutilChainAssetBean> entry_;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    bool multi_ = false;
    int current_ = 0;
    QWidget* bar_ = nullptr;
    kit::TitleTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QList<bool> built_;
};
