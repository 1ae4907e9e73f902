#include "SelectCoinList.h"

#include "companions/Avatar.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "wallet/lists/ListParts.h"
#include "wallet/lists/SelectCoinDelegate.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/service/MarketService.h"
#include "wallet/widgets/PImage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString currencyMarkOrEmpty()
{
    try {
        return MarketService::currencyMark();
    } catch (const std::exception&) {
        return QString(); // no app bridge: no fiat unit to show
    }
}

} // namespace

SelectCoinList::SelectCoinList(QList<qint64> chainIds, QList<SelectCoinModel::Coin> coins, ChainLookup chainOf,
    std::function<void(SelectCoinModel::Coin)> onSelect, QWidget* parent)
    : QWidget(parent)
    , chainIds_(std::move(chainIds))
    , chainOf_(std::move(chainOf))
    , onSelect_(std::move(onSelect))
{
    setObjectName(QStringLiteral("selectCoinList"));
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 25, 0, 0);
    column->setSpacing(0);

    // The search box: 44 high, a faint tint of the text colour.
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("selectCoin.searchBox"));
    box->setFixedHeight(44);
    QColor tint = theme.mainText();
    tint.setAlphaF(0.05);
    box->setStyleSheet(QStringLiteral("#selectCoin\\.searchBox { background: %1; border-radius: 12px; }")
            .arg(tint.name(QColor::HexArgb)));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 0, 12, 0);
    boxRow->setSpacing(6);
    boxRow->addWidget(
        new PImage(QStringLiteral("assets/img/search.png"), 16, 16, std::nullopt, Qt::KeepAspectRatio, box));
    search_ = new QLineEdit(box);
    search_->setObjectName(QStringLiteral("selectCoin.search"));
    search_->setFrame(false);
    search_->setPlaceholderText(i18nIn(parent ? parent : this, QStringLiteral("代币名称或者合约地址")));
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; font-size: 15px; color: %1; }")
            .arg(theme.mainText().name()));
    boxRow->addWidget(search_, 1);
    column->addWidget(box);

    if (!chainIds_.isEmpty()) {
        column->addSpacing(15);
        auto* strip = new QWidget;
        auto* chips = new QHBoxLayout(strip);
        chips->setContentsMargins(0, 0, 0, 0);
        chips->setSpacing(10);
        for (int i = 0; i < chainIds_.size(); ++i) {
            const qint64 id = chainIds_[i];
            const std::shared_ptr<ChainBean> chain = id == -1 || !chainOf_ ? nullptr : chainOf_(id);
            const QString name = id == -1 ? i18nIn(parent ? parent : this, QStringLiteral("全部"))
                : chain                   ? chain->chainName
                                          : QString();
            auto* chip = new QPushButton(name, strip);
            chip->setObjectName(QStringLiteral("selectCoin.chip") + QString::number(i));
            chip->setMinimumSize(98, 30);
            const QPixmap icon = chain ? listparts::picture(this, chain->chainIcon) : QPixmap();
            if (!icon.isNull())
                chip->setIcon(QIcon(icon));
            chip->setIconSize(QSize(15, 15));
            connect(chip, &QPushButton::clicked, this, [this, id] { select(id); });
            chips->addWidget(chip);
            chips_ << chip;
        }
        chips->addStretch(1);
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("selectCoin.chips"));
        scroll->setWidget(strip);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFixedHeight(34);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        column->addWidget(scroll);
        column->addSpacing(10);
        styleChips();
    }

    model_ = new SelectCoinModel(std::move(coins), this);
    auto* delegate
        = new SelectCoinDelegate([this](const QString& address) { return listparts::picture(this, address); }, this);
    delegate->setTexts(i18nIn(parent ? parent : this, QStringLiteral("多链")), currencyMarkOrEmpty());
    connect(&companions::AvatarCache::of(this), &companions::AvatarCache::pictureReady, this, [this] {
        if (list_)
            list_->viewport()->update();
    });
    list_ = listparts::listView(model_, delegate, this, QStringLiteral("selectCoin.list"));
    column->addWidget(list_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { model_->setSearch(text); });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const SelectCoinModel::Coin coin = model_->coin(index.row());
        if (onSelect_)
            onSelect_(coin);
        else
            kit::CustomPop::pop(this, QVariant::fromValue(coin));
    });
}

void SelectCoinList::select(qint64 cId)
{
    selected_ = cId;
    std::optional<QString> icon;
    if (cId != -1) {
        const std::shared_ptr<ChainBean> chain = chainOf_ ? chainOf_(cId) : nullptr;
        icon = chain ? chain->chainIcon : QString();
    }
    model_->setChainIcon(icon);
    styleChips();
}

void SelectCoinList::styleChips()
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    for (int i = 0; i < chips_.size(); ++i) {
        const bool on = chainIds_.value(i) == selected_;
        QColor text = theme.mainText();
        if (!on)
            text.setAlphaF(0.4);
        chips_[i]->setProperty("selected", on);
        chips_[i]->setStyleSheet(
            palette::sheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 15px; padding: 0 "
                                          "10px; font-size: 12px; color: %2; background: @white; }"))
                .arg(on ? theme.mainText().name() : theme.hairline().name(), text.name(QColor::HexArgb)));
    }
}
