#include "ReceiveSelectChainPage.h"

#include "ManageRowDelegate.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "wallet/core/AddressFormatter.h"
#include "wallet/lists/ListParts.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletToasts.h"

#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

ReceiveSelectChainPage::ReceiveSelectChainPage(
    QList<std::shared_ptr<AddressBean>> addresses, ChainLookup chainOf, Pick onPick, QWidget* parent)
    : QWidget(parent)
    , addresses_(std::move(addresses))
    , chainOf_(std::move(chainOf))
    , onPick_(std::move(onPick))
{
    setObjectName(QStringLiteral("ReceiveSelectChainPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 10, 15, 0);
    column->setSpacing(10);
    auto* search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("receiveChains.search"));
    search->setPlaceholderText(i18n(QStringLiteral("网络名称")));
    search->setMinimumHeight(40);
    search->setStyleSheet(palette::sheet(QStringLiteral(
        "QLineEdit { background: @grey97; border: none; border-radius: 20px; padding: 0 14px; font-size: 14px; }")));
    column->addWidget(search);
    model_ = new QStandardItemModel(this);
    auto* delegate
        = new ManageRowDelegate(72, [this](const QString& address) { return listparts::picture(this, address); }, this);
    list_ = listparts::listView(model_, delegate, this, QStringLiteral("receiveChains.list"));
    column->addWidget(list_, 1);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { show(text); });
    connect(delegate, &ManageRowDelegate::tapped, this, [this](int row, const QString& part) {
        if (row < 0 || row >= shown_.size())
            return;
        const std::shared_ptr<AddressBean> address = shown_.at(row);
        if (part == QLatin1String("action")) {
            WalletToasts::copyAndShowToast(this, address->address);
            return;
        }
        if (onPick_)
            onPick_(address);
        else
            kit::CustomPop::pop(this, QVariant::fromValue(address));
    });
    show(QString());
}

QList<std::shared_ptr<AddressBean>> ReceiveSelectChainPage::filter(
    const QList<std::shared_ptr<AddressBean>>& addresses, const ChainLookup& chainOf, const QString& search)
{
    if (search.isEmpty())
        return addresses;
    QList<std::shared_ptr<AddressBean>> kept;
    for (const auto& address : addresses) {
        const std::shared_ptr<ChainBean> chain = chainOf ? chainOf(address->cId) : nullptr;
        if (chain && chain->chainName.toLower().contains(search.toLower()))
            kept << address;
    }
    return kept;
}

void ReceiveSelectChainPage::show(const QString& search)
{
    shown_ = filter(addresses_, chainOf_, search);
    model_->clear();
    const QString copy = i18nIn(this, QStringLiteral("复制"));
    for (const auto& address : shown_) {
        const std::shared_ptr<ChainBean> chain = chainOf_ ? chainOf_(address->cId) : nullptr;
        auto* item = new QStandardItem(chain ? chain->chainName : QString());
        item->setData(AddressFormatter(address->address).mask(), ManageRowDelegate::LineRole);
        item->setData(copy, ManageRowDelegate::ActionRole);
        item->setData(chain ? chain->chainIcon : QString(), ManageRowDelegate::IconRole);
        item->setEditable(false);
        model_->appendRow(item);
    }
}
