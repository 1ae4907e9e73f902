#include "ui/ApplicationWindow.h"

#include "os/Log.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/Toast.h"
#include "ui/UiDriver.h"
#include "ui/ViewController.h"

#include <QHideEvent>
#include <QShowEvent>

namespace {
QPointer<ApplicationWindow> gKeyWindow;
StatusBarStyle gStatusBarStyle = StatusBarStyle::Default;
// A sheet leaves this much of the screen below visible at the top.
constexpr int kSheetTopGap = 44;
}

class ApplicationWindow::Content : public QWidget {
public:
    Content(ApplicationWindow* owner)
        : QWidget(owner)
        , owner_(owner)
    {
        setObjectName(QStringLiteral("windowContent"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, hostpalette::white);
        setPalette(pal);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        owner_->layoutViews();
    }

private:
    ApplicationWindow* owner_;
};

ApplicationWindow::ApplicationWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("applicationWindow"));
    content_ = new Content(this);
    setCentralWidget(content_);
    setFixedSize(kWidth, kHeight);
}

ApplicationWindow::~ApplicationWindow()
{
    if (gKeyWindow == this)
        gKeyWindow = nullptr;
}

QWidget* ApplicationWindow::contentView() const
{
    return content_;
}

ViewController* ApplicationWindow::rootViewController() const
{
    return root_;
}

void ApplicationWindow::setRootViewController(ViewController* vc)
{
    if (vc == root_)
        return;
    if (vc && (vc->parentController_ || vc->presenting_ || vc->rootOfWindow_)) {
        Log::warn(QStringLiteral("[UI] root refused: %1 is already shown")
                .arg(QString::fromLatin1(vc->metaObject()->className())));
        return;
    }
    ViewController* old = root_;
    const QList<ViewController*> leaving = old ? ViewController::visibleOf(old) : QList<ViewController*> {};
    const QList<ViewController*> oldChain = old ? old->presentedChain() : QList<ViewController*> {};

    root_ = vc;
    if (vc) {
        vc->adoptBy(this);
        vc->rootOfWindow_ = this;
        QWidget* v = vc->view();
        v->setParent(content_);
        v->setGeometry(content_->rect());
        v->show();
        v->lower();
    }
    if (appeared_) {
        for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
            (*it)->beginAppearanceTransition(false, false);
        if (vc)
            vc->beginAppearanceTransition(true, false);
        for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
            (*it)->endAppearanceTransition();
        if (vc)
            vc->endAppearanceTransition();
    }
    if (old) {
        for (auto it = oldChain.rbegin(); it != oldChain.rend(); ++it) {
            ViewController* r = *it;
            ViewController* presenter = r->presenting_;
            r->presenting_ = nullptr;
            r->presented_ = nullptr;
            removePresentedView(r);
            ViewController::releaseRemoved(r, presenter);
        }
        old->presented_ = nullptr;
        old->rootOfWindow_ = nullptr;
        if (old->view_) {
            old->view_->hide();
            old->view_->setParent(nullptr);
        }
        ViewController::releaseRemoved(old, this);
    }
    layoutViews();
}

void ApplicationWindow::makeKeyAndVisible()
{
    gKeyWindow = this;
    show();
    activateWindow();
    // Only a test run names the driver's socket; a normal start has no driver.
    UiDriver::startIfRequested();
}

bool ApplicationWindow::isKeyWindow() const
{
    return gKeyWindow == this;
}

ApplicationWindow* ApplicationWindow::keyWindow()
{
    return gKeyWindow;
}

StatusBarStyle ApplicationWindow::statusBarStyle()
{
    return gStatusBarStyle;
}

void ApplicationWindow::setStatusBarStyle(StatusBarStyle style)
{
    gStatusBarStyle = style;
}

ViewController* ApplicationWindow::topMostViewController() const
{
    return root_ ? root_->topMostPresentedViewController() : nullptr;
}

QList<ViewController*> ApplicationWindow::visibleControllers() const
{
    return root_ ? ViewController::visibleOf(root_) : QList<ViewController*> {};
}

void ApplicationWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (appeared_)
        return;
    appeared_ = true;
    // Placed now, by the system or by the command line: the window keeps its
    // place when Qt makes its native window again (as it does when a web page
    // first shows in it), instead of being put at the screen's corner.
    setAttribute(Qt::WA_Moved);
    layoutViews();
    const QList<ViewController*> visible = visibleControllers();
    for (ViewController* c : visible)
        c->beginAppearanceTransition(true, false);
    for (ViewController* c : visible)
        c->endAppearanceTransition();
}

void ApplicationWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!appeared_ || isVisible())
        return;
    appeared_ = false;
    const QList<ViewController*> visible = visibleControllers();
    for (auto it = visible.rbegin(); it != visible.rend(); ++it)
        (*it)->beginAppearanceTransition(false, false);
    for (auto it = visible.rbegin(); it != visible.rend(); ++it)
        (*it)->endAppearanceTransition();
}

void ApplicationWindow::setSafeAreaInsets(const QMargins& insets)
{
    if (insets == safeAreaInsets_)
        return;
    safeAreaInsets_ = insets;
    emit safeAreaInsetsChanged();
}

void ApplicationWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutViews();
}

void ApplicationWindow::addPresentedView(ViewController* vc)
{
    Presented p;
    p.vc = vc;
    if (vc->modalPresentationStyle() == ViewController::PresentationStyle::Sheet) {
        auto* dim = new QWidget(content_);
        dim->setObjectName(QStringLiteral("sheetBackdrop"));
        dim->setAttribute(Qt::WA_StyledBackground);
        dim->setStyleSheet(hostpalette::sheet(QStringLiteral("background-color: @blackAlpha40;")));
        dim->show();
        p.backdrop = dim;
    }
    QWidget* v = vc->view();
    v->setParent(content_);
    v->show();
    presented_.append(p);
    layoutViews();
}

void ApplicationWindow::removePresentedView(ViewController* vc)
{
    for (qsizetype i = 0; i < presented_.size(); ++i) {
        if (presented_[i].vc != vc)
            continue;
        delete presented_[i].backdrop.data();
        presented_.removeAt(i);
        break;
    }
    if (vc && vc->view_) {
        vc->view_->hide();
        vc->view_->setParent(nullptr);
    }
}

void ApplicationWindow::layoutViews()
{
    if (!content_)
        return;
    const QRect full = content_->rect();
    if (root_ && root_->view_)
        root_->view_->setGeometry(full);
    for (qsizetype i = presented_.size() - 1; i >= 0; --i)
        if (!presented_[i].vc) {
            // Deleted without a dismiss: take its backdrop away too.
            delete presented_[i].backdrop.data();
            presented_.removeAt(i);
        }
    for (const Presented& p : presented_) {
        QWidget* v = p.vc->view_;
        if (!v)
            continue;
        if (p.backdrop) {
            p.backdrop->setGeometry(full);
            p.backdrop->raise();
        }
        if (p.vc->modalPresentationStyle() == ViewController::PresentationStyle::Sheet)
            v->setGeometry(full.adjusted(0, kSheetTopGap, 0, 0));
        else
            v->setGeometry(full);
        v->raise();
    }
    // A screen presented over a toast leaves it showing, as it was; an alert
    // goes above it.
    for (Toast* toast : content_->findChildren<Toast*>(QString(), Qt::FindDirectChildrenOnly))
        toast->raise();
    raiseAlerts();
}

void ApplicationWindow::raiseAlerts()
{
    for (const Presented& p : std::as_const(presented_)) {
        if (!qobject_cast<AlertController*>(p.vc.data()) || !p.vc->view_)
            continue;
        if (p.backdrop)
            p.backdrop->raise();
        p.vc->view_->raise();
    }
}
