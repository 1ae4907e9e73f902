#include "Navigator.h"

#include "ShellContext.h"

#include <QApplication>
#include <QEvent>

namespace shell {

Navigator::Navigator(QWidget* home, QWidget* parent)
    : QWidget(parent)
    , stack_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("navigator"));
    EngineRef::current().attach(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    if (home)
        push(home);
}

Navigator::~Navigator()
{
    // Overlays first, newest first, as pop() would close them; the callbacks
    // may resume coroutines, so the lists are emptied before any runs.
    std::vector<Route> closing;
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        closing.push_back(std::move(*it));
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
        closing.push_back(std::move(*it));
    overlays_.clear();
    pages_.clear();
    for (Route& route : closing)
        if (route.onPop)
            route.onPop(QVariant());
}

void Navigator::push(QWidget* page, ResultCallback onPop)
{
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    pages_.push_back({ page, std::move(onPop), {} });
}

void Navigator::present(QWidget* overlay, ResultCallback onClose)
{
    overlay->setParent(this);
    overlay->setGeometry(rect());
    overlay->show();
    overlay->raise();
    overlays_.push_back({ overlay, std::move(onClose), {} });
}

bool Navigator::pop(const QVariant& result)
{
    Route route;
    if (!overlays_.empty()) {
        route = std::move(overlays_.back());
        overlays_.pop_back();
    } else if (pages_.size() > 1) {
        route = std::move(pages_.back());
        pages_.pop_back();
        if (route.page)
            stack_->removeWidget(route.page);
        if (QWidget* next = top())
            stack_->setCurrentWidget(next);
    } else {
        return false;
    }
    if (route.page) {
        route.page->hide();
        route.page->deleteLater();
    }
    if (route.onPop)
        route.onPop(result);
    return true;
}

bool Navigator::replace(QWidget* current, QWidget* page)
{
    if (!overlays_.empty() || pages_.size() < 2 || pages_.back().page != current) {
        delete page;
        return false;
    }
    Route& route = pages_.back();
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    route.page = page;
    route.guard = {};
    if (current) {
        stack_->removeWidget(current);
        current->hide();
        current->deleteLater();
    }
    return true;
}

void Navigator::popToHome()
{
    while (!overlays_.empty() || pages_.size() > 1) {
        if (!pop())
            break;
    }
}

bool Navigator::canPop() const
{
    return !overlays_.empty() || pages_.size() > 1;
}

void Navigator::setBackGuard(QWidget* page, BackGuard guard)
{
    for (Route& route : pages_)
        if (route.page == page)
            route.guard = std::move(guard);
}

bool Navigator::maybePop()
{
    if (overlays_.empty() && !pages_.empty() && pages_.back().guard) {
        // Copied: the guard may push or pop, which moves the route.
        const BackGuard guard = pages_.back().guard;
        if (!guard())
            return true;
    }
    return pop();
}

QWidget* Navigator::top() const
{
    if (!overlays_.empty())
        return overlays_.back().page.data();
    return pages_.empty() ? nullptr : pages_.back().page.data();
}

QList<QWidget*> Navigator::pages() const
{
    QList<QWidget*> out;
    for (const Route& route : pages_)
        out.append(route.page.data());
    return out;
}

void Navigator::retranslatePages()
{
    for (const Route& route : pages_) {
        if (!route.page)
            continue;
        QEvent event(QEvent::LanguageChange);
        QApplication::sendEvent(route.page, &event);
    }
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const Route& route : overlays_)
        if (route.page)
            route.page->setGeometry(rect());
}

} // namespace shell
