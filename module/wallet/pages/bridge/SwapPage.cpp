#include "SwapPage.h"

#include "kit/BaseUIUtils.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/utils/WalletI18n.h"

#include <QLabel>
#include <QVBoxLayout>

SwapPage::SwapPage(WalletHandler* walletHandler, const std::function<QWidget*()>& makeBridgePage, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("swap"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const bool ready = walletHandler && walletHandler->state().chain && walletHandler->state().account;
    if (ready && makeBridgePage) {
        column->addWidget(makeBridgePage());
        return;
    }
    kit::AppBarOptions bar;
    bar.title = i18n(QStringLiteral("闪兑&跨链"));
    column->addWidget(kit::BaseUIUtils::makeAppbar(this, bar));
    auto* none = new QLabel(i18n(QStringLiteral("请先选择钱包和网络")), this);
    none->setObjectName(QStringLiteral("swap.none"));
    none->setTextFormat(Qt::PlainText);
    none->setAlignment(Qt::AlignCenter);
    column->addWidget(none, 1);
}
