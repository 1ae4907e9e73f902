#pragma once
// The receive flow's network list ("/receive_select", and the second tab of
// the selection page): a search box ("receiveChains.search", hint
// "网络名称") over one row per address ("receiveChains.list"): the chain's
// icon and name, the masked address and "复制" (the row part "action"),
// which copies the whole address. The search keeps the rows whose chain name
// contains its text, in any case. A tap elsewhere on a row picks its address.
#include "wallet/model/AddressBean.h"
#include "wallet/model/ChainBean.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QListView;
class QStandardItemModel;

class ReceiveSelectChainPage : public QWidget {
    Q_OBJECT
public:
    using ChainLookup = std::function<std::shared_ptr<ChainBean>(qint64 cId)>;
    using Pick = std::function<void(std::shared_ptr<AddressBean>)>;

    // Without onPick, a picked address closes the enclosing route with it.
    ReceiveSelectChainPage(QList<std::shared_ptr<AddressBean>> addresses, ChainLookup chainOf, Pick onPick = {},
        QWidget* parent = nullptr);

    // The addresses whose chain name holds `search` (case ignored); all for an empty search.
    static QList<std::shared_ptr<AddressBean>> filter(
        const QList<std::shared_ptr<AddressBean>>& addresses, const ChainLookup& chainOf, const QString& search);

    QListView* list() const { return list_; }
    QList<std::shared_ptr<AddressBean>> shown() const { return shown_; }

private:
    void show(const QString& search);

    QList<std::shared_ptr<AddressBean>> addresses_;
    QList<std::shared_ptr<AddressBean>> shown_;
    ChainLookup chainOf_;
    Pick onPick_;
    QStandardItemModel* model_ = nullptr;
    QListView* list_ = nullptr;
};
