#include "SelectCoinWidget.h"

#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QVBoxLayout>

SelectCoinWidget::SelectCoinWidget(QList<qint64> chainIds, QList<SelectCoinModel::Coin> coins, int selectedIndex,
    SelectCoinList::ChainLookup chainOf, QWidget* parent)
    : TranslatedPage(parent)
    , chainIds_(std::move(chainIds))
    , coins_(std::move(coins))
    , selectedIndex_(selectedIndex)
    , chainOf_(std::move(chainOf))
{
    setObjectName(QStringLiteral("selectCoin"));
    screenparts::whitePage(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    retranslate();
}

void SelectCoinWidget::retranslate()
{
    // Built anew in the new language; the search starts over, as a new list does.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, QStringLiteral("选择转账币种")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(15, 0, 15, 0);
    list_ = new SelectCoinList(chainIds_, coins_, chainOf_, {}, this);
    body->addWidget(list_);
    column->addLayout(body, 1);
    if (content_) {
        delete layout()->replaceWidget(content_, content);
        content_->deleteLater();
    } else {
        layout()->addWidget(content);
    }
    content_ = content;
}
