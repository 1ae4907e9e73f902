#pragma once
// The networks of one asset held on several chains ("选择网络"): one coin
// cell per chain ("receiveNetworks.list"); a tap closes the page with its
// entry (a shared MutilChainAssetBean).
#include "wallet/model/MutilChainAssetBean.h"

#include <QWidget>
#include <memory>

class QListView;

class WalletReceiveMultiChainPage : public QWidget {
    Q_OBJECT
public:
    explicit WalletReceiveMultiChainPage(
        QList<std::shared_ptr<MutilChainAssetBean>> entries, QWidget* parent = nullptr);
    QListView* list() const { return list_; }

private:
    QListView* list_ = nullptr;
};
