#include "BrowserPage.h"

#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/BrowserAddress.h"
#include "dapp/browser/BrowserBars.h"
#include "dapp/browser/BrowserSettingsPage.h"
#include "dapp/browser/TabViewer.h"
#include "dapp/browser/WebViewTab.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "veneer/WebSurface.h"
#include "wallet/screenutils/WalletText.h"

#include <QApplication>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace browser {

BrowserPage::BrowserPage(std::shared_ptr<BrowserScope> scope, QString url, QWidget* parent)
    : QWidget(parent)
    , scope_(std::move(scope))
    , url_(url)
{
    setObjectName(QStringLiteral("browser.page"));
    actions::whitePage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    layers_ = new QStackedWidget(this);
    column->addWidget(layers_);

    auto* tabPage = new QWidget(layers_);
    auto* tabColumn = new QVBoxLayout(tabPage);
    tabColumn->setContentsMargins(0, 0, 0, 0);
    tabColumn->setSpacing(0);
    bar_ = new BrowserAppBar(scope_, this, tabPage);
    tabColumn->addWidget(bar_);
    content_ = new QWidget(tabPage);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    tabColumn->addWidget(content_, 1);
    // The progress line lies over the tab's top edge, outside the layout.
    progress_ = new QProgressBar(content_);
    progress_->setObjectName(QStringLiteral("browser.progress"));
    progress_->setFixedHeight(4);
    progress_->setTextVisible(false);
    progress_->setRange(0, 100);
    content_->installEventFilter(this);
    tabPage_ = tabPage;
    // A finger lifted anywhere on the tab page closes the keyboard of a field it left.
    qApp->installEventFilter(this);
    QPointer<BrowserPage> self(this);
    auto* emptyBox = new QWidget(content_);
    emptyBox->setObjectName(QStringLiteral("browser.empty"));
    auto* emptyColumn = new QVBoxLayout(emptyBox);
    emptyColumn->setContentsMargins(40, 0, 40, 0);
    emptyColumn->addWidget(new kit::UnusualStatusView(
        i18nIn(this, QStringLiteral("暂无数据")), i18nIn(this, QStringLiteral("新标签页")),
        [self] {
            if (!self)
                return;
            [[maybe_unused]] QCoro::Task<void> t = [](QPointer<BrowserPage> page) -> QCoro::Task<void> {
                std::shared_ptr<BrowserScope> scope = page->scope_;
                const std::optional<QUrl> url = co_await actions::askAddress(page, QString(), scope);
                if (!url)
                    co_return;
                scope->browserModel()->setShowTabScroller(false);
                actions::openTab(scope, *url);
            }(self);
        },
        emptyBox));
    empty_ = emptyBox;
    contentLayout_->addWidget(empty_);
    layers_->addWidget(tabPage);

    auto* viewerPage = new QWidget(layers_);
    viewerPage->setObjectName(QStringLiteral("browser.viewer"));
    auto* viewerColumn = new QVBoxLayout(viewerPage);
    viewerColumn->setContentsMargins(0, 0, 0, 0);
    viewerBar_ = new TabViewerAppBar(
        scope_, this,
        [self] {
            if (self)
                self->openSettings();
        },
        viewerPage);
    viewerColumn->addWidget(viewerBar_);
    viewer_ = new TabViewer(
        scope_->windowModel(),
        [self](int index) {
            if (!self)
                return;
            self->scope_->browserModel()->setShowTabScroller(false);
            self->scope_->windowModel()->showTab(index);
        },
        [self](int index) {
            if (!self)
                return;
            WindowModel& window = *self->scope_->windowModel();
            if (index < window.webViewTabs().size() && window.webViewTabs()[index].model->tabIndex())
                window.closeTab(*window.webViewTabs()[index].model->tabIndex());
            if (window.webViewTabs().isEmpty())
                self->scope_->browserModel()->setShowTabScroller(false);
        },
        viewerPage);
    viewerColumn->addWidget(viewer_, 1);
    layers_->addWidget(viewerPage);

    // Saves follow every change; the screen follows on the next turn.
    const std::shared_ptr<BrowserModel> browser = scope_->browserModel();
    const std::shared_ptr<WindowModel> window = scope_->windowModel();
    browserListener_ = browser->addListener([browser] { browser->save(); });
    windowListener_ = window->addListener([window] { window->saveInfo(); });
    mirrorListener_ = scope_->webViewModel()->addListener([window] { window->saveInfo(); });
    refreshListeners_[0] = browser->addListener([self] {
        if (self)
            self->scheduleRefresh();
    });
    refreshListeners_[1] = window->addListener([self] {
        if (self)
            self->scheduleRefresh();
    });
    refreshListeners_[2] = scope_->webViewModel()->addListener([self] {
        if (self)
            self->scheduleRefresh();
    });
    refresh();
    if (!scope_->started) {
        scope_->started = true;
        // After the first frame (the empty window).
        QTimer::singleShot(0, this, [self, url = url_] {
            if (self) [[maybe_unused]]
                QCoro::Task<void> t = startUp(self, self->scope_, url);
        });
    } else {
        ready_ = true;
        if (url_.isValid())
            showAddress(scope_, url_);
    }
}

BrowserPage::~BrowserPage()
{
    scope_->browserModel()->removeListener(browserListener_);
    scope_->browserModel()->removeListener(refreshListeners_[0]);
    scope_->windowModel()->removeListener(windowListener_);
    scope_->windowModel()->removeListener(refreshListeners_[1]);
    scope_->webViewModel()->removeListener(mirrorListener_);
    scope_->webViewModel()->removeListener(refreshListeners_[2]);
}

QCoro::Task<void> BrowserPage::startUp(QPointer<BrowserPage> self, std::shared_ptr<BrowserScope> scope, QUrl url)
{
    co_await scope->browserModel()->restore();
    co_await scope->windowModel()->restoreInfo();
    showAddress(scope, url);
    if (!self)
        co_return;
    self->ready_ = true;
    self->refresh();
}

void BrowserPage::showAddress(const std::shared_ptr<BrowserScope>& scope, const QUrl& url)
{
    // When the last tab (in tab order) is on the address's site, the stored
    // current tab stays on screen; otherwise the address opens in a new tab.
    const QList<BrowserTab>& tabs = scope->windowModel()->webViewTabs();
    if (!tabs.isEmpty()) {
        const std::optional<QUrl> last = tabs.last().model->url();
        if (last && last->host() == url.host())
            return;
    }
    actions::openTab(scope, url);
}

void BrowserPage::scheduleRefresh()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QPointer<BrowserPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->refreshPending_ = false;
        self->refresh();
    });
}

void BrowserPage::refresh()
{
    WindowModel& window = *scope_->windowModel();
    const bool viewer = scope_->browserModel()->showTabScroller() && !window.webViewTabs().isEmpty();
    layers_->setCurrentIndex(viewer ? 1 : 0);
    bar_->refresh();
    viewerBar_->refresh();
    viewer_->tabs()->refresh();

    const std::shared_ptr<WebViewModel> current = window.currentTabModel();
    const QString key = current ? window.webViewTabs()[window.currentTabIndex()].key : QString();
    if (key != tabKey_) {
        tabKey_ = key;
        delete tabView_.data();
        if (current) {
            tabView_ = new WebViewTab(window.webViewTabs()[window.currentTabIndex()], scope_, content_);
            contentLayout_->addWidget(tabView_);
            // A first load stopped while the tab was in the background completes now.
            QPointer<WebViewTab> shown = tabView_;
            QTimer::singleShot(100, this, [shown] {
                if (shown && shown->isVisible())
                    shown->onShowTab();
            });
        }
    }
    empty_->setVisible(!current);
    const double progress = scope_->webViewModel()->progress();
    progress_->setValue(int(progress * 100));
    progress_->setVisible(current && progress < 1.0);
    progress_->raise();
}

bool BrowserPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::Resize)
        progress_->setGeometry(0, 0, content_->width(), progress_->height());
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        QWidget* focused = tabPage_ ? tabPage_->focusWidget() : nullptr;
        if (focused && tabPage_->isVisible() && tabPage_->isAncestorOf(target) && tabPage_->isAncestorOf(focused)
            && focused != target && !focused->isAncestorOf(target) && !target->isAncestorOf(focused))
            focused->clearFocus();
    }
    return QWidget::eventFilter(watched, event);
}

WebViewTab* BrowserPage::currentTabView() const
{
    return tabView_;
}

bool BrowserPage::handleBack()
{
    if (layers_->currentIndex() == 1) {
        scope_->browserModel()->setShowTabScroller(false);
        return false;
    }
    WindowModel& window = *scope_->windowModel();
    std::shared_ptr<WebViewModel> current = window.currentTabModel();
    if (current && current->controller) {
        veneer::WebSurface& page = *current->controller;
        if (const int steps = address::backSteps(page.backUrls(), WebViewTab::errorPageFor(page)); steps > 0) {
            page.backBy(steps);
            return false;
        }
    }
    // On a tab's first page back closes the tab (the last remaining one
    // becomes current) and takes the keyboard away; with no tab it leaves.
    if (current && current->tabIndex()) {
        window.closeTab(*current->tabIndex());
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
        return false;
    }
    return window.webViewTabs().isEmpty();
}

void BrowserPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (guarded_)
        return;
    // The route's page decides the system back through the browser.
    if (shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this)) {
        if (QWidget* route = kit::CustomPop::routeOf(this)) {
            guarded_ = true;
            QPointer<BrowserPage> self(this);
            navigator->setBackGuard(route, [self] { return !self || self->handleBack(); });
        }
    }
}

void BrowserPage::openSettings()
{
    const std::shared_ptr<BrowserScope> scope = scope_;
    actions::pushPage(this, [scope]() -> QWidget* { return new BrowserSettingsPage(scope); });
}

} // namespace browser
