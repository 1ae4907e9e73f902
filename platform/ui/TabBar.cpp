#include "ui/TabBar.h"

#include "ui/HostPalette.h"
#include "ui/TabBarItem.h"

#include <QLabel>
#include <QToolButton>

namespace {
constexpr int kBadgeHeight = 18;
constexpr int kIconSize = 26;
}

TabBar::TabBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabBar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        hostpalette::sheet(QStringLiteral("#tabBar { background-color: @grey97; border-top: 1px solid @separator; }"
                                          "QToolButton { border: none; color: @coolGrey57; font-size: 10px; }"
                                          "QToolButton:checked { color: @actionBlue; }"
                                          "QLabel[badge=\"true\"] { background-color: @red59D; color: @white;"
                                          " border-radius: 9px; font-size: 11px; padding: 0 5px; }")));
}

void TabBar::setItems(const QList<TabBarItem*>& items)
{
    qDeleteAll(buttons_);
    qDeleteAll(badges_);
    buttons_.clear();
    badges_.clear();
    items_.clear();
    for (qsizetype i = 0; i < items.size(); ++i) {
        items_.append(items[i]);
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("tabItem%1").arg(i));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(kIconSize, kIconSize));
        const int index = int(i);
        connect(button, &QToolButton::clicked, this, [this, index] {
            // The selection is the controller's call; show the current one until it answers.
            if (buttons_.value(index))
                buttons_[index]->setChecked(index == selected_);
            emit tapped(index);
        });
        button->show();
        buttons_.append(button);
        auto* badge = new QLabel(this);
        badge->setObjectName(QStringLiteral("tabBadge%1").arg(i));
        badge->setProperty("badge", true);
        badge->setTextFormat(Qt::PlainText);
        badge->setAlignment(Qt::AlignCenter);
        badges_.append(badge);
    }
    refresh();
    relayout();
}

void TabBar::setSelectedIndex(int index)
{
    selected_ = index;
    refresh();
}

void TabBar::refresh()
{
    for (qsizetype i = 0; i < buttons_.size(); ++i) {
        TabBarItem* item = items_.value(i);
        const bool selected = i == selected_;
        QToolButton* button = buttons_[i];
        button->setChecked(selected);
        button->setText(item ? item->title() : QString());
        QIcon icon
            = item ? (selected && !item->selectedImage().isNull() ? item->selectedImage() : item->image()) : QIcon();
        button->setIcon(icon);
        QLabel* badge = badges_[i];
        const QString text = item ? item->badgeValue() : QString();
        badge->setText(text);
        badge->setVisible(!text.isEmpty());
    }
    relayout();
}

void TabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TabBar::relayout()
{
    if (buttons_.isEmpty())
        return;
    const int n = int(buttons_.size());
    for (int i = 0; i < n; ++i) {
        const int x0 = width() * i / n;
        const int x1 = width() * (i + 1) / n;
        buttons_[i]->setGeometry(x0, 0, x1 - x0, height());
        QLabel* badge = badges_[i];
        const int w = qMax(kBadgeHeight, badge->sizeHint().width());
        badge->setGeometry((x0 + x1) / 2 + kIconSize / 4, 2, w, kBadgeHeight);
        badge->raise();
    }
}
