#include "ui/TabBarController.h"

#include "ui/TabBar.h"
#include "ui/TabBarItem.h"

#include <QStackedLayout>
#include <QVBoxLayout>

TabBarController::TabBarController(QObject* parent)
    : ViewController(parent)
{
}

TabBarController::~TabBarController() = default;

QList<ViewController*> TabBarController::viewControllers() const
{
    QList<ViewController*> out;
    for (const auto& c : tabs_)
        if (c)
            out.append(c.data());
    return out;
}

ViewController* TabBarController::selectedViewController() const
{
    return selected_ >= 0 && selected_ < tabs_.size() ? tabs_[selected_].data() : nullptr;
}

QList<ViewController*> TabBarController::appearanceChildren() const
{
    ViewController* selected = selectedViewController();
    return selected ? QList<ViewController*> { selected } : QList<ViewController*> {};
}

QWidget* TabBarController::loadView()
{
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* pagesHolder = new QWidget(w);
    pagesHolder->setObjectName(QStringLiteral("tabPages"));
    pages_ = new QStackedLayout(pagesHolder);
    column->addWidget(pagesHolder, 1);
    bar_ = new TabBar(w);
    bar_->setFixedHeight(kBarHeight);
    column->addWidget(bar_);
    connect(bar_, &TabBar::tapped, this, &TabBarController::setSelectedIndex);
    if (ViewController* selected = selectedViewController()) {
        pages_->addWidget(selected->view());
        pages_->setCurrentWidget(selected->view());
    }
    refreshBar();
    return w;
}

TabBar* TabBarController::tabBar()
{
    view();
    return bar_;
}

void TabBarController::setViewControllers(const QList<ViewController*>& controllers)
{
    const QList<ViewController*> old = viewControllers();
    ViewController* oldSelected = selectedViewController();
    QList<ViewController*> accepted;
    for (ViewController* c : controllers) {
        if (!c || accepted.contains(c))
            continue;
        if (!old.contains(c) && (c->parentViewController() || c->presentingViewController() || c->rootOfWindow_))
            continue;
        accepted.append(c);
    }
    for (ViewController* c : accepted)
        if (!old.contains(c)) {
            addChildViewController(c);
            connect(c->tabBarItem(), &TabBarItem::changed, this, &TabBarController::refreshBar);
        }
    tabs_.clear();
    for (ViewController* c : accepted)
        tabs_.append(c);
    selected_ = accepted.isEmpty() ? -1 : 0;
    ViewController* newSelected = selectedViewController();

    if (oldSelected != newSelected) {
        if (pages_ && newSelected && pages_->indexOf(newSelected->view()) < 0)
            pages_->addWidget(newSelected->view());
        const bool onScreen = appearState() == AppearState::Appeared;
        if (onScreen && oldSelected) {
            oldSelected->movingFromParent_ = !accepted.contains(oldSelected);
            oldSelected->beginAppearanceTransition(false, false);
        }
        if (onScreen && newSelected)
            newSelected->beginAppearanceTransition(true, false);
        if (pages_ && newSelected)
            pages_->setCurrentWidget(newSelected->view());
        if (onScreen && oldSelected) {
            oldSelected->endAppearanceTransition();
            oldSelected->movingFromParent_ = false;
        }
        if (onScreen && newSelected)
            newSelected->endAppearanceTransition();
    }
    for (ViewController* c : old) {
        if (accepted.contains(c))
            continue;
        disconnect(c->tabBarItem(), &TabBarItem::changed, this, &TabBarController::refreshBar);
        if (pages_ && c->view_) {
            pages_->removeWidget(c->view_);
            c->view_->hide();
            c->view_->setParent(nullptr);
        }
        removeChildViewController(c);
        releaseRemoved(c, this);
    }
    if (bar_) {
        QList<TabBarItem*> items;
        for (ViewController* c : accepted)
            items.append(c->tabBarItem());
        bar_->setItems(items);
    }
    refreshBar();
    emit selectedIndexChanged(selected_);
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= tabs_.size() || index == selected_)
        return;
    ViewController* oldSelected = selectedViewController();
    selected_ = index;
    ViewController* newSelected = selectedViewController();
    if (pages_ && newSelected && pages_->indexOf(newSelected->view()) < 0)
        pages_->addWidget(newSelected->view());
    const bool onScreen = appearState() == AppearState::Appeared;
    if (onScreen && oldSelected)
        oldSelected->beginAppearanceTransition(false, false);
    if (onScreen && newSelected)
        newSelected->beginAppearanceTransition(true, false);
    if (pages_ && newSelected)
        pages_->setCurrentWidget(newSelected->view());
    if (onScreen && oldSelected)
        oldSelected->endAppearanceTransition();
    if (onScreen && newSelected)
        newSelected->endAppearanceTransition();
    refreshBar();
    emit selectedIndexChanged(index);
}

void TabBarController::setTabBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    barHidden_ = hidden;
    refreshBar();
}

void TabBarController::refreshBar()
{
    if (!bar_)
        return;
    if (bar_->count() != tabs_.size()) {
        QList<TabBarItem*> items;
        for (ViewController* c : viewControllers())
            items.append(c->tabBarItem());
        bar_->setItems(items);
    }
    bar_->setSelectedIndex(selected_);
    bar_->setVisible(!barHidden_);
}
