#include "CustomStockDotSwiperPaginationBuilder.h"

#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "os/Log.h"

#include <QHBoxLayout>

QWidget* CustomStockDotSwiperPaginationBuilder::build(int itemCount, int activeIndex, QWidget* parent) const
{
    if (itemCount > kFractionHintAbove)
        Log::debug(QStringLiteral("The itemCount is too big, we suggest use FractionPaginationBuilder instead of "
                                  "DotSwiperPaginationBuilder in this sitituation"));
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("pagination"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < itemCount; ++i) {
        auto* bar = new kit::DecoratedBox(row);
        bar->setObjectName(QStringLiteral("pagination_") + QString::number(i));
        bar->setFixedSize(10, 2);
        // Only the builder's colour is read for the other pages; the shown one is always near-black.
        bar->setDecoration(kit::BoxDecoration { i == activeIndex ? palette::text : color_, std::nullopt, 0, 4 });
        layout->addWidget(bar);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->setSpacing(2);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return row;
}
