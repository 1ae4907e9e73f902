#include "ui/ViewController.h"

#include "os/Log.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"

ViewController::ViewController(QObject* parent)
    : QObject(parent)
{
}

ViewController::~ViewController()
{
    // The view may sit in a container's widget; deleting it takes it out.
    delete view_.data();
}

QWidget* ViewController::view()
{
    if (!view_) {
        QWidget* made = loadView();
        view_ = made ? made : new QWidget;
        viewLoaded_ = true;
        viewDidLoad();
    }
    return view_;
}

bool ViewController::isViewLoaded() const
{
    return !view_.isNull();
}

QMargins ViewController::safeAreaInsets() const
{
    auto* window = view_ ? qobject_cast<ApplicationWindow*>(view_->window()) : nullptr;
    if (!window || window == view_)
        return {};
    const QMargins insets = window->safeAreaInsets();
    const QRect at(view_->mapTo(window, QPoint(0, 0)), view_->size());
    return QMargins(qMax(0, insets.left() - at.left()), qMax(0, insets.top() - at.top()),
        qMax(0, insets.right() - (window->width() - at.right() - 1)),
        qMax(0, insets.bottom() - (window->height() - at.bottom() - 1)));
}

QWidget* ViewController::loadView()
{
    auto* w = new QWidget;
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, hostpalette::white);
    w->setPalette(pal);
    return w;
}

void ViewController::setViewBackgroundColor(const QColor& color)
{
    QWidget* w = view();
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void ViewController::setTitle(const QString& title)
{
    if (title_ == title)
        return;
    title_ = title;
    emit navigationItemChanged();
}

void ViewController::setLeftBarButtonItem(const BarButtonItem& item)
{
    leftItem_ = item;
    emit navigationItemChanged();
}

void ViewController::setRightBarButtonItem(const BarButtonItem& item)
{
    rightItem_ = item;
    emit navigationItemChanged();
}

TabBarItem* ViewController::tabBarItem()
{
    if (!tabBarItem_)
        tabBarItem_ = new TabBarItem(this);
    return tabBarItem_;
}

QList<ViewController*> ViewController::childViewControllers() const
{
    QList<ViewController*> out;
    for (const auto& c : children_)
        if (c)
            out.append(c.data());
    return out;
}

NavigationController* ViewController::navigationController() const
{
    for (ViewController* c = parentController_; c; c = c->parentController_)
        if (auto* nav = qobject_cast<NavigationController*>(c))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* c = parentController_; c; c = c->parentController_)
        if (auto* tab = qobject_cast<TabBarController*>(c))
            return tab;
    return nullptr;
}

ApplicationWindow* ViewController::window() const
{
    const ViewController* c = this;
    while (c) {
        if (c->rootOfWindow_)
            return c->rootOfWindow_;
        if (c->parentController_)
            c = c->parentController_;
        else
            c = c->presenting_;
    }
    return nullptr;
}

ViewController* ViewController::presentationHost() const
{
    const ViewController* c = this;
    while (c->parentController_)
        c = c->parentController_;
    return const_cast<ViewController*>(c);
}

ViewController* ViewController::chainBase() const
{
    ViewController* c = presentationHost();
    while (c->presenting_)
        c = c->presenting_->presentationHost();
    return c;
}

ViewController* ViewController::presentedViewController() const
{
    return presentationHost()->presented_;
}

QList<ViewController*> ViewController::presentedChain() const
{
    QList<ViewController*> out;
    for (ViewController* c = presentationHost()->presented_; c; c = c->presented_)
        out.append(c);
    return out;
}

ViewController* ViewController::topMostPresentedViewController()
{
    ViewController* c = this;
    while (ViewController* next = c->presentedViewController())
        c = next;
    return c;
}

QList<ViewController*> ViewController::visibleOf(ViewController* base)
{
    QList<ViewController*> chain { base };
    chain.append(base->presentedChain());
    qsizetype start = 0;
    for (qsizetype i = 1; i < chain.size(); ++i)
        if (chain[i]->presentationStyle_ == PresentationStyle::FullScreen)
            start = i;
    return chain.mid(start);
}

bool ViewController::chainOnScreen(ViewController* base)
{
    // A chain outside any window shows its presented views as windows of their own.
    ApplicationWindow* win = base->rootOfWindow_;
    return win ? win->appeared_ : true;
}

bool ViewController::isBeingPoppedOrDismissed() const
{
    for (const ViewController* c = this; c; c = c->parentController_)
        if (c->movingFromParent_ || c->beingDismissed_)
            return true;
    return false;
}

void ViewController::adoptBy(QObject* owner)
{
    if (!parent())
        setParent(owner);
}

void ViewController::releaseRemoved(ViewController* vc, QObject* owner)
{
    if (vc && vc->parent() == owner) {
        vc->setParent(nullptr);
        vc->deleteLater();
    }
}

void ViewController::addChildViewController(ViewController* child)
{
    if (!child || child->parentController_ == this)
        return;
    child->parentController_ = this;
    children_.append(child);
    child->adoptBy(this);
}

void ViewController::removeChildViewController(ViewController* child)
{
    if (!child || child->parentController_ != this)
        return;
    child->parentController_ = nullptr;
    children_.removeAll(QPointer<ViewController>(child));
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing)
            return;
        view();
        appearState_ = AppearState::Appearing;
        transitionPending_ = true;
        transitionAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearState_ == AppearState::Disappeared || appearState_ == AppearState::Disappearing)
            return;
        appearState_ = AppearState::Disappearing;
        transitionPending_ = true;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (ViewController* child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (!transitionPending_)
        return;
    transitionPending_ = false;
    const QList<ViewController*> children = appearanceChildren();
    if (appearState_ == AppearState::Appearing) {
        appearState_ = AppearState::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearState_ == AppearState::Disappearing) {
        appearState_ = AppearState::Disappeared;
        viewDidDisappear(transitionAnimated_);
    }
    for (ViewController* child : children)
        if (child)
            child->endAppearanceTransition();
}

void ViewController::presentViewController(ViewController* vc, bool animated, std::function<void()> completion)
{
    if (!vc || vc == this)
        return;
    ViewController* host = presentationHost();
    if (host->presented_) {
        Log::warn(QStringLiteral("[UI] present refused: %1 already presents %2")
                .arg(QString::fromLatin1(host->metaObject()->className()),
                    QString::fromLatin1(host->presented_->metaObject()->className())));
        return;
    }
    if (vc->presenting_ || vc->parentController_ || vc->rootOfWindow_ || vc == host) {
        Log::warn(QStringLiteral("[UI] present refused: %1 is already shown")
                .arg(QString::fromLatin1(vc->metaObject()->className())));
        return;
    }

    ViewController* base = chainBase();
    ApplicationWindow* win = base->rootOfWindow_;
    const QList<ViewController*> before = visibleOf(base);
    const bool onScreen = chainOnScreen(base);

    host->presented_ = vc;
    vc->presenting_ = host;
    vc->adoptBy(host);
    QWidget* v = vc->view();
    if (win) {
        win->addPresentedView(vc);
    } else {
        v->resize(ApplicationWindow::kWidth, ApplicationWindow::kHeight);
        v->show();
    }

    QList<ViewController*> covered;
    if (vc->presentationStyle_ == PresentationStyle::FullScreen)
        covered = before;
    vc->beingPresented_ = true;
    if (onScreen) {
        for (auto it = covered.rbegin(); it != covered.rend(); ++it)
            (*it)->beginAppearanceTransition(false, animated);
        vc->beginAppearanceTransition(true, animated);
        for (auto it = covered.rbegin(); it != covered.rend(); ++it)
            (*it)->endAppearanceTransition();
        vc->endAppearanceTransition();
    }
    vc->beingPresented_ = false;
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ViewController* host = presentationHost();
    if (host->presented_)
        host->dismissChainAbove(animated, std::move(completion));
    else if (host->presenting_)
        host->presenting_->dismissChainAbove(animated, std::move(completion));
    else if (completion)
        completion();
}

void ViewController::dismissChainAbove(bool animated, std::function<void()> completion)
{
    // this is a presentation host that presents something.
    ViewController* base = chainBase();
    ApplicationWindow* win = base->rootOfWindow_;
    const bool onScreen = chainOnScreen(base);
    const QList<ViewController*> removed = presentedChain();
    QList<ViewController*> leaving;
    for (ViewController* r : removed)
        if (r->appearState_ == AppearState::Appeared || r->appearState_ == AppearState::Appearing)
            leaving.prepend(r); // the top-most goes first

    // What shows once the chain ends at this controller.
    QList<ViewController*> revealed;
    {
        QList<ViewController*> chain { base };
        chain.append(base->presentedChain());
        const qsizetype keep = chain.indexOf(this) + 1;
        chain = chain.mid(0, keep);
        qsizetype start = 0;
        for (qsizetype i = 1; i < chain.size(); ++i)
            if (chain[i]->presentationStyle_ == PresentationStyle::FullScreen)
                start = i;
        for (ViewController* c : chain.mid(start))
            if (c->appearState_ != AppearState::Appeared)
                revealed.append(c);
    }

    for (ViewController* r : removed)
        r->beingDismissed_ = true;
    if (onScreen) {
        for (ViewController* l : leaving)
            l->beginAppearanceTransition(false, animated);
        for (ViewController* v : revealed)
            v->beginAppearanceTransition(true, animated);
        for (ViewController* l : leaving)
            l->endAppearanceTransition();
        for (ViewController* v : revealed)
            v->endAppearanceTransition();
    } else {
        for (ViewController* l : leaving) {
            l->beginAppearanceTransition(false, animated);
            l->endAppearanceTransition();
        }
    }
    for (ViewController* r : removed)
        r->beingDismissed_ = false;

    presented_ = nullptr;
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        ViewController* r = *it;
        ViewController* presenter = r->presenting_;
        r->presenting_ = nullptr;
        r->presented_ = nullptr;
        if (win)
            win->removePresentedView(r);
        else if (r->view_)
            r->view_->hide();
        releaseRemoved(r, presenter);
    }
    if (completion)
        completion();
}
