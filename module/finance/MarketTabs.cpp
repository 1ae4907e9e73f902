#include "finance/MarketTabs.h"

#include "finance/FinanceFunctions.h"
#include "kit/FinanceLook.h"
#include "shell/AppStrings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace finance {

MarketTabs::MarketTabs(int selectedIndex, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent)
    , selected_(selectedIndex)
    , onSelect_(std::move(onSelect))
{
    setObjectName(QStringLiteral("marketTabs"));
    setFixedHeight(36);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(20);
    for (int i = 0; i < 6; ++i) {
        QLabel* tab = textLabel({}, look::kGrey, 14, 400, strip);
        tab->setObjectName(QStringLiteral("marketTabs.%1").arg(i));
        onTap(tab, [this, i] {
            if (onSelect_)
                onSelect_(i);
        });
        tabs_.append(tab);
        row->addWidget(tab);
    }
    row->addStretch();
    scroll->setWidget(strip);
    outer->addWidget(scroll);
    retranslate();
}

void MarketTabs::setSelectedIndex(int index)
{
    selected_ = index;
    retranslate();
}

void MarketTabs::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void MarketTabs::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    const QStringList titles { s.marketOptional(), s.marketContract(), s.marketSpot(), s.marketHkStock(),
        s.marketUsStock(), s.marketFund() };
    for (int i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->setText(titles.value(i));
        const bool chosen = i == selected_;
        styleLabel(tabs_[i], chosen ? look::kNearBlack : look::kGrey, chosen ? 16 : 14, chosen ? 700 : 400);
    }
}

} // namespace finance
