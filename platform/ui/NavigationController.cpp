#include "ui/NavigationController.h"

#include "os/Log.h"
#include "ui/NavigationBar.h"

#include <QStackedLayout>
#include <QVBoxLayout>

NavigationController::NavigationController(ViewController* root, QObject* parent)
    : ViewController(parent)
{
    if (root)
        pushViewController(root, false);
}

NavigationController::~NavigationController() = default;

QList<ViewController*> NavigationController::viewControllers() const
{
    QList<ViewController*> out;
    for (const auto& c : stack_)
        if (c)
            out.append(c.data());
    return out;
}

ViewController* NavigationController::topViewController() const
{
    const QList<ViewController*> stack = viewControllers();
    return stack.isEmpty() ? nullptr : stack.last();
}

ViewController* NavigationController::visibleViewController() const
{
    if (ViewController* presented = presentedViewController())
        return presented->topMostPresentedViewController();
    return topViewController();
}

QWidget* NavigationController::loadView()
{
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new NavigationBar(w);
    bar_->setFixedHeight(kBarHeight);
    column->addWidget(bar_);
    auto* pagesHolder = new QWidget(w);
    pagesHolder->setObjectName(QStringLiteral("navigationPages"));
    pages_ = new QStackedLayout(pagesHolder);
    column->addWidget(pagesHolder, 1);
    connect(bar_, &NavigationBar::backTapped, this, [this] { popViewController(true); });
    if (ViewController* top = topViewController()) {
        pages_->addWidget(top->view());
        pages_->setCurrentWidget(top->view());
    }
    refreshBar();
    return w;
}

NavigationBar* NavigationController::navigationBar()
{
    view();
    return bar_;
}

QList<ViewController*> NavigationController::appearanceChildren() const
{
    ViewController* top = topViewController();
    return top ? QList<ViewController*> { top } : QList<ViewController*> {};
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    barHidden_ = hidden;
    refreshBar();
}

void NavigationController::pushViewController(ViewController* vc, bool animated)
{
    if (!vc || vc == this)
        return;
    if (viewControllers().contains(vc) || vc->parentViewController() || vc->presentingViewController()
        || vc->rootOfWindow_) {
        Log::warn(QStringLiteral("[UI] push refused: %1 is already shown")
                .arg(QString::fromLatin1(vc->metaObject()->className())));
        return;
    }
    QList<ViewController*> stack = viewControllers();
    stack.append(vc);
    replaceStack(stack, true, animated);
}

ViewController* NavigationController::popViewController(bool animated)
{
    QList<ViewController*> stack = viewControllers();
    if (stack.size() <= 1)
        return nullptr;
    ViewController* top = stack.takeLast();
    replaceStack(stack, false, animated);
    return top;
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated)
{
    QList<ViewController*> stack = viewControllers();
    if (stack.size() <= 1)
        return {};
    const QList<ViewController*> popped = stack.mid(1);
    replaceStack(stack.mid(0, 1), false, animated);
    return popped;
}

QList<ViewController*> NavigationController::popToViewController(ViewController* vc, bool animated)
{
    QList<ViewController*> stack = viewControllers();
    const qsizetype at = stack.indexOf(vc);
    if (at < 0)
        return {};
    const QList<ViewController*> popped = stack.mid(at + 1);
    if (!popped.isEmpty())
        replaceStack(stack.mid(0, at + 1), false, animated);
    return popped;
}

void NavigationController::replaceStack(const QList<ViewController*>& stack, bool pushing, bool animated)
{
    const QList<ViewController*> old = viewControllers();
    ViewController* oldTop = old.isEmpty() ? nullptr : old.last();
    ViewController* newTop = stack.isEmpty() ? nullptr : stack.last();

    for (ViewController* c : stack)
        if (!old.contains(c)) {
            addChildViewController(c);
            connect(c, &ViewController::navigationItemChanged, this, &NavigationController::refreshBar);
        }
    stack_.clear();
    for (ViewController* c : stack)
        stack_.append(c);

    if (oldTop != newTop) {
        const bool onScreen = appearState() == AppearState::Appeared;
        const bool appearing = appearState() == AppearState::Appearing;
        if (isViewLoaded() && newTop) {
            QWidget* v = newTop->view();
            if (pages_->indexOf(v) < 0)
                pages_->addWidget(v);
        }
        if (onScreen) {
            if (oldTop)
                oldTop->movingFromParent_ = !stack.contains(oldTop);
            if (newTop)
                newTop->movingToParent_ = pushing;
            if (oldTop)
                oldTop->beginAppearanceTransition(false, animated);
            // Between the two screens' will-calls: what the leaving screen
            // undoes on its way out does not outlast the new screen's styling.
            if (newTop)
                willShowViewController(newTop, animated);
            if (newTop)
                newTop->beginAppearanceTransition(true, animated);
            if (newTop && isViewLoaded())
                pages_->setCurrentWidget(newTop->view());
            if (oldTop)
                oldTop->endAppearanceTransition();
            if (newTop)
                newTop->endAppearanceTransition();
            if (oldTop)
                oldTop->movingFromParent_ = false;
            if (newTop)
                newTop->movingToParent_ = false;
        } else {
            // Mid-appearance (a push from viewWillAppear): the new top joins
            // the transition under way, whose end reaches it.
            if (appearing && oldTop) {
                oldTop->beginAppearanceTransition(false, animated);
                oldTop->endAppearanceTransition();
            }
            if (newTop)
                willShowViewController(newTop, animated);
            if (appearing && newTop)
                newTop->beginAppearanceTransition(true, animated);
            if (newTop && isViewLoaded())
                pages_->setCurrentWidget(newTop->view());
        }
    }

    for (ViewController* c : old) {
        if (stack.contains(c))
            continue;
        disconnect(c, &ViewController::navigationItemChanged, this, &NavigationController::refreshBar);
        if (pages_ && c->view_) {
            pages_->removeWidget(c->view_);
            c->view_->hide();
            c->view_->setParent(nullptr);
        }
        removeChildViewController(c);
        releaseRemoved(c, this);
    }
    refreshBar();
}

void NavigationController::refreshBar()
{
    if (!bar_)
        return;
    ViewController* top = topViewController();
    bar_->setVisible(!barHidden_);
    bar_->setTitle(top ? top->title() : QString());
    bar_->setLeftItem(top ? top->leftBarButtonItem() : BarButtonItem {});
    bar_->setRightItem(top ? top->rightBarButtonItem() : BarButtonItem {});
    bar_->setBackVisible(stack_.size() > 1 && (!top || top->leftBarButtonItem().isEmpty()));
}
