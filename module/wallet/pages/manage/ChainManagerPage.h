#pragma once
// The networks ("/chain_manager", "节点设置"): the tab "默认网络" lists the
// networks that come with the wallet ("chainManager.defaults"), the tab
// "自定义网络" those the user added ("chainManager.custom") with
// "添加自定义网络" ("chainManager.add") under them. A row opens its node
// page; the list is read again when the node or add page is left.
#include "wallet/model/ChainBean.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class ChainManagerHandler;
class QStackedWidget;

class ChainManagerPage : public QWidget {
    Q_OBJECT
public:
    // The page's tab is the route's, not one build's: the list is rebuilt on every change.
    struct Fields {
        int tab = 0;
    };

    ChainManagerPage(std::shared_ptr<ChainManagerHandler> handler, std::shared_ptr<Fields> fields,
        WalletScreenPorts ports, QWidget* parent = nullptr);

    // The two tabs' networks: those not added by the user, and those that were.
    static QList<std::shared_ptr<ChainBean>> tabNetworks(const QList<std::shared_ptr<ChainBean>>& all, bool custom);

private:
    QWidget* tab(bool custom);
    QCoro::Task<void> open(QString route, RouteArguments arguments);

    std::shared_ptr<ChainManagerHandler> handler_;
    std::shared_ptr<Fields> fields_;
    WalletScreenPorts ports_;
    QStackedWidget* tabs_ = nullptr;
};
