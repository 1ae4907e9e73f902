#include "DappOpenTab.h"

#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "wallet/model/AddressBean.h"
#include "wallet/screens/WalletText.h"
#include "wallet/screens/WalletToasts.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

DappOpenTab::DappOpenTab(Ports ports, QWidget* parent)
    : QWidget(parent)
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("DappOpenTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 24, 16, 16);
    column->setSpacing(12);
    url_ = new QLineEdit(this);
    url_->setObjectName(QStringLiteral("dappOpen.url"));
    url_->setFixedHeight(44);
    url_->setStyleSheet(kit::DecorationFactory::inputDecoration().styleSheet()
        + kit::textStyle(kit::CTheme::of(this).mainText(), kit::FontSize::body) + QStringLiteral(" padding: 0 12px;"));
    open_ = new QPushButton(this);
    open_->setObjectName(QStringLiteral("dappOpen.open"));
    open_->setFixedHeight(44);
    open_->setStyleSheet(kit::DecorationFactory::inputDecoration().styleSheet()
        + kit::textStyle(kit::CTheme::of(this).accent(), kit::FontSize::body, 500));
    connect(open_, &QPushButton::clicked, this, [this] { submit(); });
    connect(url_, &QLineEdit::returnPressed, this, [this] { submit(); });
    column->addWidget(url_);
    column->addWidget(open_);
    column->addStretch(1);
    retranslate();
}

std::optional<DappOpenTab::Target> DappOpenTab::targetFor(const QString& typed,
    const std::optional<AccountBean>& account, const std::shared_ptr<ChainBean>& current,
    const QList<std::shared_ptr<ChainBean>>& chains)
{
    const QUrl url = QUrl::fromUserInput(typed.trimmed());
    if (!account || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    std::shared_ptr<ChainBean> chain = current && current->chainId == ChainBean::kEvm ? current : nullptr;
    for (qsizetype i = 0; !chain && i < chains.size(); ++i) {
        if (chains[i] && chains[i]->chainId == ChainBean::kEvm)
            chain = chains[i];
    }
    if (!chain || !account->addresses)
        return std::nullopt;
    for (const std::shared_ptr<AddressBean>& address : *account->addresses) {
        if (address && address->cId == chain->cId)
            return Target { url.toString(), chain, *account, address };
    }
    return std::nullopt;
}

void DappOpenTab::submit()
{
    const std::optional<Target> target = targetFor(url_->text(), ports_.account(), ports_.chain(), ports_.chains());
    if (!target) {
        WalletToasts::showFailToast(this, i18nIn(this, QStringLiteral("不支持该链")));
        return;
    }
    ports_.open(*target);
}

void DappOpenTab::retranslate()
{
    url_->setPlaceholderText(i18nIn(this, QStringLiteral("输入Dapp网址")));
    open_->setText(i18nIn(this, QStringLiteral("打开")));
}

void DappOpenTab::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
