#include "WalletReceiveMultiChainPage.h"

#include "kit/CustomPop.h"
#include "wallet/lists/ListParts.h"
#include "wallet/lists/SelectCoinDelegate.h"
#include "wallet/lists/SelectCoinModel.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QListView>
#include <QVBoxLayout>

WalletReceiveMultiChainPage::WalletReceiveMultiChainPage(
    QList<std::shared_ptr<MutilChainAssetBean>> entries, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WalletReceiveMultiChainPage"));
    screenparts::whitePage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, QStringLiteral("选择网络")));
    auto* model = new SelectCoinModel(std::move(entries), this);
    auto* delegate
        = new SelectCoinDelegate([this](const QString& address) { return listparts::picture(this, address); }, this);
    delegate->setTexts(i18n(QStringLiteral("多链")), QString());
    list_ = listparts::listView(model, delegate, this, QStringLiteral("receiveNetworks.list"));
    column->addWidget(list_, 1);
    connect(list_, &QListView::clicked, this, [this, model](const QModelIndex& index) {
        kit::CustomPop::pop(this, QVariant::fromValue(model->coin(index.row())));
    });
}
