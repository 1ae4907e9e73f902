#pragma once
// One asset of the wallet on one chain ("coinInfo"): in the route form a
// title of the logo, the symbol over the chain's name and, for a token, the
// information icon ("coinInfo.title", a tap shows the token's details); the
// balance ("coinInfo.balance") over the currency mark and value
// ("coinInfo.value"); the pinned "交易记录" bar; the coin's stored
// transactions ("coinInfo.list"; a loading ring before the first load, the
// empty view when there is none), pulled down to load again; and the buttons
// "收款" ("coinInfo.receive") and "转账" ("coinInfo.transfer"). Embedded (a
// tab of the multi-chain page) it has no title. Built from the coin
// handler's state on every change. Main thread.
#include "wallet/context/token/CoinInfoHandler.h"
#include "wallet/screenutils/PortsCheck.h"
#include "wallet/screenutils/WalletScreenPorts.h"
#include "wallet/widgets/TokenDetailDialog.h"

#include <QPointer>
#include <QWidget>

class QListView;
class TranListModel;

class CoinInfoPage : public QWidget {
    Q_OBJECT
public:
    struct Ports {
        WalletScreenPorts screen;
        TokenDetailDialog::Lookup tokenInfo;
        QString currencyMark;
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const
        {
            return PortsCheck().within("screen", screen.unwired())("tokenInfo", tokenInfo).unwired();
        }
    };

    CoinInfoPage(CoinInfoHandler& handler, bool embedded, Ports ports, QWidget* parent = nullptr);

    // The coin pages' title: the round logo, the symbol (at most 130 wide)
    // over the subtitle, and the information icon when asked for; one tap
    // target named `name` (its labels `name`.symbol and `name`.subtitle).
    static QWidget* coinTitle(const QString& logo, const QString& symbol, const QString& subtitle, bool info,
        std::function<void()> onTap, const QString& name);

    bool embedded() const { return embedded_; }
    TranListModel* model() const { return model_; }
    QListView* list() const { return list_; }
    void openRecord(int row);
    void openReceive();
    void openTransfer();
    void showDetails();

protected:
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<void> thenReload(
        std::shared_ptr<CoinInfoHandler> handler, WalletScreenPorts ports, QString route, RouteArguments arguments);

    CoinInfoHandler& handler_;
    bool embedded_;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    TranListModel* model_ = nullptr;
    QListView* list_ = nullptr;
    QString locale_; // the language the page was drawn in
};
