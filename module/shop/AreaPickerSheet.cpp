#include "AreaPickerSheet.h"

#include "ShopSheetTitle.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shop {
namespace {

QString tabStyle(bool active)
{
    return active ? palette::sheet(QStringLiteral("QPushButton { background: transparent; border: none; border-bottom: "
                                                  "2px solid @shop.accent; color: @shop.accent;"
                                                  " font-size: 14px; font-weight: 600; padding: 6px 2px; }"))
                  : palette::sheet(QStringLiteral(
                        "QPushButton { background: transparent; border: none; color: @grey20; font-size: 14px; "
                        "padding: 6px 2px; }"));
}

} // namespace

AreaPickerSheet::AreaPickerSheet(QList<AreaData> tree, std::optional<AreaData> province, std::optional<AreaData> city,
    Selected onSelected, int screenHeight, QWidget* parent)
    : QWidget(parent)
    , tree_(std::move(tree))
    , province_(std::move(province))
    , city_(std::move(city))
    , onSelected_(std::move(onSelected))
{
    QVBoxLayout* layout
        = shopSheetFrame(this, QStringLiteral("areaPicker"), palette::css(palette::white), 60, screenHeight);
    layout->addWidget(
        shopSheetTitle(this, shell::S().text(QStringLiteral("shop.area.title")), QStringLiteral("areaPicker")));
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(16, 0, 16, 0);
    strip->setSpacing(8);
    provinceTab_ = new QPushButton(this);
    provinceTab_->setObjectName(QStringLiteral("areaPicker.provinceTab"));
    chevron_ = finance::textLabel(QStringLiteral("›"), palette::shop::grey, 16, 400, this);
    cityTab_ = new QPushButton(this);
    cityTab_->setObjectName(QStringLiteral("areaPicker.cityTab"));
    connect(provinceTab_, &QPushButton::clicked, this, [this] { showTab(0); });
    connect(cityTab_, &QPushButton::clicked, this, [this] { showTab(1); });
    strip->addWidget(provinceTab_);
    strip->addWidget(chevron_);
    strip->addWidget(cityTab_);
    strip->addStretch();
    layout->addLayout(strip);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(palette::sheet(QStringLiteral("background: @grey93;")));
    layout->addWidget(rule);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("areaPicker.list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setStyleSheet(QStringLiteral("QListWidget { font-size: 15px; } QListWidget::item { padding: 12px 16px; }"));
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { tapRow(list_->row(item)); });
    layout->addWidget(list_, 1);
    showTab(province_ && !city_ ? 1 : 0);
}

void AreaPickerSheet::showTab(int tab)
{
    tab_ = tab;
    provinceTab_->setText(province_ ? province_->name : shell::S().text(QStringLiteral("shop.area.chooseProvince")));
    cityTab_->setText(city_ ? city_->name : shell::S().text(QStringLiteral("shop.area.chooseCity")));
    chevron_->setVisible(province_.has_value());
    cityTab_->setVisible(province_.has_value());
    provinceTab_->setStyleSheet(tabStyle(tab == 0));
    cityTab_->setStyleSheet(tabStyle(tab == 1));
    list_->clear();
    const QList<AreaData> rows = tab == 0 ? tree_ : (province_ ? province_->children : QList<AreaData>());
    const std::optional<AreaData>& chosen = tab == 0 ? province_ : city_;
    for (const AreaData& area : rows) {
        const bool marked = chosen && chosen->id == area.id;
        auto* item = new QListWidgetItem(marked ? area.name + QStringLiteral("  ✓") : area.name, list_);
        item->setForeground(marked ? palette::shop::accent : palette::shop::text);
    }
    if (tab == 1 && rows.isEmpty()) {
        auto* none = new QListWidgetItem(shell::S().text(QStringLiteral("shop.area.noCities")), list_);
        none->setFlags(Qt::NoItemFlags);
        none->setTextAlignment(Qt::AlignCenter);
        none->setForeground(palette::shop::grey);
    }
}

void AreaPickerSheet::tapRow(int row)
{
    if (tab_ == 0) {
        if (row < 0 || row >= tree_.size())
            return;
        province_ = tree_[row];
        city_.reset();
        showTab(1);
        return;
    }
    if (!province_ || row < 0 || row >= province_->children.size())
        return;
    city_ = province_->children[row];
    if (onSelected_)
        onSelected_(*province_, *city_);
}

} // namespace shop
