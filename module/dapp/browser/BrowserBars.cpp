#include "BrowserBars.h"

#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/BrowserAddress.h"
#include "dapp/browser/BrowserPage.h"
#include "dapp/browser/CustomPopupMenu.h"
#include "kit/BaseUIUtils.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "veneer/WebSurface.h"
#include "wallet/context/dapp/DappBrowserHandler.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/WrapperImage.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace browser {

namespace {

struct Language {
    const char* code;
    const char* label;
    // Shown through the wallet's texts; the last two as they stand.
    bool walletText;
};

// text-check: allow (the wallet catalogue's source keys)
const Language kLanguages[] = { { "original", "原始语言", true }, { "zh-CN", "中文", true }, { "en", "English", true },
    // text-check: allow (the wallet catalogue's source keys)
    { "ja", "日本語", true }, { "ko", "한국어", true }, { "vi", "Tiếng Việt", false }, { "th", "ไทย", false } };

QPushButton* iconButton(const QString& glyph, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(glyph, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setFixedSize(32, 32);
    b->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::title3));
    return b;
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 20);
    return bytes;
}

} // namespace

TabCounter::TabCounter(QWidget* parent)
    : QPushButton(parent)
{
    setFixedSize(32, 32);
    setFlat(true);
    hold_.setSingleShot(true);
    hold_.setInterval(500);
    connect(&hold_, &QTimer::timeout, this, [this] {
        held_ = true;
        setDown(false);
        emit longPressed();
    });
    connect(this, &QPushButton::pressed, this, [this] {
        held_ = false;
        hold_.start();
    });
    connect(this, &QPushButton::released, this, [this] { hold_.stop(); });
}

void TabCounter::setCount(int count)
{
    setText(QString::number(count));
    update();
}

void TabCounter::paintEvent(QPaintEvent*)
{
    // A bordered box with the count in bold; a held press does not count as a tap.
    if (held_ && !isDown())
        held_ = false;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(5, 5, -5, -5);
    painter.setPen(QPen(kit::CTheme::defaultTheme().mainText(), 2));
    painter.drawRoundedRect(box, 5, 5);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(kit::FontSize::footnote);
    painter.setFont(f);
    painter.drawText(box, Qt::AlignCenter, text());
}

WebViewTabAppBar::WebViewTabAppBar(std::shared_ptr<BrowserScope> scope, QWidget* page, QWidget* parent)
    : QWidget(parent)
    , scope_(std::move(scope))
    , page_(page)
    , layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("browser.bar"));
    layout_->setContentsMargins(0, 0, 0, 0);
    build();
}

void WebViewTabAppBar::build()
{
    if (bar_) {
        bar_->hide();
        bar_->deleteLater();
    }
    homeShown_ = scope_->browserModel()->getSettings().homePageEnabled;
    QPointer<WebViewTabAppBar> self(this);

    auto* title = new kit::DecoratedBox;
    title->setDecoration(kit::DecorationFactory::inputDecoration());
    title->setFixedHeight(40);
    // The box takes the bar's width between its leading control and its actions.
    title->setMinimumWidth(homeShown_ ? 120 : 170);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(10, 0, 4, 0);
    address_ = new QPushButton(title);
    address_->setObjectName(QStringLiteral("browser.address"));
    address_->setFlat(true);
    address_->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::subhead)
        + QStringLiteral(" text-align: left;"));
    address_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(
        address_, &QPushButton::clicked, this, [self] { [[maybe_unused]] QCoro::Task<void> t = openAddress(self); });
    row->addWidget(address_, 1);
    QPushButton* translate = iconButton(QStringLiteral("\u6587"), QStringLiteral("browser.translate"), title);
    translate->setFixedSize(24, 24);
    translate->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().secondaryText(), kit::FontSize::footnote));
    connect(translate, &QPushButton::clicked, this,
        [self] { [[maybe_unused]] QCoro::Task<void> t = chooseLanguage(self); });
    row->addWidget(translate);

    counter_ = new TabCounter;
    counter_->setObjectName(QStringLiteral("browser.tabCounter"));
    connect(counter_, &QPushButton::clicked, this, [this] { openTabViewer(); });
    connect(counter_, &TabCounter::longPressed, this, [this] { showTabMenu(); });
    QPushButton* reload = iconButton(QStringLiteral("\u27F3"), QStringLiteral("browser.reload"), nullptr);
    connect(reload, &QPushButton::clicked, this, [this] {
        if (auto model = scope_->windowModel()->currentTabModel(); model && model->controller)
            model->controller->reload();
    });
    auto* network = new QPushButton;
    network->setObjectName(QStringLiteral("browser.network"));
    network->setFlat(true);
    network->setFixedSize(32, 32);
    auto* networkRow = new QHBoxLayout(network);
    networkRow->setContentsMargins(4, 4, 4, 4);
    network_ = network;
    networkIcon_ = QString();
    connect(
        network, &QPushButton::clicked, this, [self] { [[maybe_unused]] QCoro::Task<void> t = chooseNetwork(self); });
    auto* gap = new QWidget;
    gap->setFixedWidth(8);

    kit::AppBarOptions options;
    options.titleChild = title;
    options.actions = { counter_, reload, network, gap };
    // The back arrow is the system back: a page back in the tab first, the browser only after.
    QPointer<QWidget> owner(page_ ? page_.data() : this);
    options.leadingAction = [owner] {
        BrowserPage* browser = nullptr;
        for (QWidget* w = owner; w && !browser; w = w->parentWidget())
            browser = dynamic_cast<BrowserPage*>(w);
        if (!browser || browser->handleBack())
            kit::CustomPop::pop(browser ? browser : owner.data());
    };
    if (homeShown_) {
        QPushButton* home = iconButton(QStringLiteral("\u2302"), QStringLiteral("browser.home"), nullptr);
        connect(home, &QPushButton::clicked, this, [this] {
            const QUrl homeUrl(scope_->browserModel()->getSettings().homeAddress());
            auto model = scope_->windowModel()->currentTabModel();
            if (model && model->controller)
                model->controller->load(homeUrl);
            else
                addNewTab();
        });
        options.leading = home;
        options.leadingWidth = 130;
    }
    bar_ = kit::BaseUIUtils::makeAppbar(page_ ? page_.data() : this, options);
    layout_->addWidget(bar_);
    refresh();
}

void WebViewTabAppBar::refresh()
{
    if (scope_->browserModel()->getSettings().homePageEnabled != homeShown_) {
        build();
        return;
    }
    const WebViewModel& current = *scope_->webViewModel();
    const QString shown = current.title() && !current.title()->isEmpty()
        ? *current.title()
        : (current.url() ? current.url()->toString() : QString());
    address_->setText(shown);
    address_->setToolTip(shown);
    counter_->setCount(int(scope_->windowModel()->webViewTabs().size()));
    DappBrowserHandler* handler = scope_->handler();
    const QString icon = handler && handler->state().chainBean ? handler->state().chainBean->chainIcon : QString();
    if (icon != networkIcon_ || network_->findChildren<WrapperImage*>().isEmpty()) {
        networkIcon_ = icon;
        qDeleteAll(network_->findChildren<WrapperImage*>());
        auto* image = new WrapperImage(icon, 24, 24, Qt::KeepAspectRatio, Qt::AlignCenter, network_);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        network_->layout()->addWidget(image);
    }
}

void WebViewTabAppBar::addNewTab(bool incognito)
{
    actions::openTab(scope_, QUrl(scope_->browserModel()->getSettings().homeAddress()), incognito);
}

void WebViewTabAppBar::openTabViewer()
{
    WindowModel& window = *scope_->windowModel();
    if (window.webViewTabs().isEmpty())
        return;
    if (std::shared_ptr<WebViewModel> model = window.currentTabModel(); model && model->controller) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        const QByteArray shot = jpegOf(model->controller->snapshot());
        model->screenshot = shot.isEmpty() ? std::nullopt : std::optional<QByteArray>(shot);
    }
    scope_->browserModel()->setShowTabScroller(true);
}

namespace {

// The tab menu's black icons: "cancel" (a crossed circle), "add" (a plus),
// "incognito" (a hat over two lenses) and "search" (a magnifier), 24 points
// at twice the pixels.
QIcon tabMenuIcon(const QString& kind)
{
    const qreal s = 24;
    QPixmap pixmap(48, 48);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor black = palette::black;
    p.setPen(QPen(black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (kind == QLatin1String("cancel")) {
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.4, s * 0.4);
        p.drawLine(QPointF(s * 0.36, s * 0.36), QPointF(s * 0.64, s * 0.64));
        p.drawLine(QPointF(s * 0.36, s * 0.64), QPointF(s * 0.64, s * 0.36));
    } else if (kind == QLatin1String("add")) {
        p.drawLine(QPointF(s / 2, s * 0.2), QPointF(s / 2, s * 0.8));
        p.drawLine(QPointF(s * 0.2, s / 2), QPointF(s * 0.8, s / 2));
    } else if (kind == QLatin1String("search")) {
        p.drawEllipse(QPointF(s * 0.42, s * 0.42), s * 0.24, s * 0.24);
        p.drawLine(QPointF(s * 0.6, s * 0.6), QPointF(s * 0.84, s * 0.84));
    } else {
        p.setBrush(black);
        QPainterPath hat;
        hat.moveTo(s * 0.3, s * 0.42);
        hat.lineTo(s * 0.36, s * 0.14);
        hat.lineTo(s * 0.64, s * 0.14);
        hat.lineTo(s * 0.7, s * 0.42);
        hat.closeSubpath();
        p.drawPath(hat);
        p.drawLine(QPointF(s * 0.1, s * 0.46), QPointF(s * 0.9, s * 0.46));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(s * 0.32, s * 0.7), s * 0.12, s * 0.12);
        p.drawEllipse(QPointF(s * 0.68, s * 0.7), s * 0.12, s * 0.12);
        p.drawLine(QPointF(s * 0.44, s * 0.7), QPointF(s * 0.56, s * 0.7));
    }
    return QIcon(pixmap);
}

} // namespace

void WebViewTabAppBar::showTabMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("browser.tabMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* close = menu->addAction(tabMenuIcon(QStringLiteral("cancel")), QStringLiteral("Close tabs"));
    close->setObjectName(QStringLiteral("browser.tabMenu.closeTabs"));
    QAction* add = menu->addAction(tabMenuIcon(QStringLiteral("add")), QStringLiteral("New tab"));
    add->setObjectName(QStringLiteral("browser.tabMenu.newTab"));
    QAction* incognito = menu->addAction(tabMenuIcon(QStringLiteral("incognito")), QStringLiteral("New incognito tab"));
    incognito->setObjectName(QStringLiteral("browser.tabMenu.newIncognitoTab"));
    // The menu's fourth entry opens the find bar, worded in English as the others are.
    QAction* find = menu->addAction(
        tabMenuIcon(QStringLiteral("search")), actions::text(this, QStringLiteral("browser.find.menu")));
    find->setObjectName(QStringLiteral("browser.tabMenu.findOnPage"));
    // The bar works on the tab's web view; without one there is nothing to search.
    const std::shared_ptr<WebViewModel> current = scope_->windowModel()->currentTabModel();
    find->setEnabled(showFind_ && current && current->controller);
    QPointer<WebViewTabAppBar> self(this);
    connect(close, &QAction::triggered, this, [self] {
        if (self)
            self->scope_->windowModel()->closeAllTabs();
    });
    connect(add, &QAction::triggered, this, [self] {
        if (self)
            self->addNewTab();
    });
    connect(incognito, &QAction::triggered, this, [self] {
        if (self)
            self->addNewTab(true);
    });
    connect(find, &QAction::triggered, this, [self] {
        if (self && self->showFind_)
            self->showFind_();
    });
    // Just under the counter, at its left edge, moved left as far as the
    // window needs to hold it whole.
    QPoint at = counter_->mapToGlobal(QPoint(0, counter_->height()));
    const QRect area(window()->mapToGlobal(QPoint(0, 0)), window()->size());
    at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - menu->sizeHint().width())));
    menu->popup(at);
}

QCoro::Task<void> WebViewTabAppBar::openAddress(QPointer<WebViewTabAppBar> self)
{
    if (!self)
        co_return;
    std::shared_ptr<BrowserScope> scope = self->scope_;
    const std::optional<QUrl> current = scope->webViewModel()->url();
    const std::optional<QUrl> url
        = co_await actions::askAddress(self, current ? current->toString() : QString(), scope);
    if (!url)
        co_return;
    if (std::shared_ptr<WebViewModel> model = scope->windowModel()->currentTabModel(); model && model->controller)
        model->controller->load(*url);
}

QCoro::Task<void> WebViewTabAppBar::chooseLanguage(QPointer<WebViewTabAppBar> self)
{
    if (!self || !self->scope_->handler())
        co_return;
    std::shared_ptr<BrowserScope> scope = self->scope_;
    const std::optional<QString> chosen = scope->handler()->state().translateLang;
    QList<QWidget*> rows;
    int marked = 0;
    int i = 0;
    for (const Language& l : kLanguages) {
        const QString label = l.walletText ? i18nIn(self, QString::fromUtf8(l.label)) : QString::fromUtf8(l.label);
        if (chosen && *chosen == QLatin1String(l.code))
            marked = i;
        rows << actions::sheetRow(label, QStringLiteral("browser.language.") + QLatin1String(l.code), i);
        ++i;
    }
    const std::optional<int> picked
        = co_await actions::pickRow(self, rows, marked, i18nIn(self, QStringLiteral("切换语言")));
    if (!picked || !scope->handler())
        co_return;
    const QString code = QLatin1String(kLanguages[*picked].code);
    std::shared_ptr<WebViewModel> model = scope->windowModel()->currentTabModel();
    scope->handler()->setTranslateLang(code);
    if (self)
        self->refresh();
    if (model && model->controller) {
        // The code comes from the list above, never from the page.
        model->controller->runJavaScript(QStringLiteral(
            "document.cookie = 'googtrans=/auto/%1; path=/'; setTimeout(function () { location.reload(); }, 1000);")
                .arg(code));
    }
}

QCoro::Task<void> WebViewTabAppBar::chooseNetwork(QPointer<WebViewTabAppBar> self)
{
    if (!self || !self->scope_->handler())
        co_return;
    std::shared_ptr<BrowserScope> scope = self->scope_;
    DappBrowserHandler* handler = scope->handler();
    QList<std::shared_ptr<ChainBean>> evm;
    for (const std::shared_ptr<ChainBean>& chain : handler->getChainList())
        if (chain && chain->chainId == 60)
            evm << chain;
    QList<QWidget*> rows;
    int marked = -1;
    for (int i = 0; i < evm.size(); ++i) {
        if (handler->state().chainBean && handler->state().chainBean->cId == evm[i]->cId)
            marked = i;
        rows << actions::sheetRow(evm[i]->chainName, QStringLiteral("browser.network.%1").arg(i), i,
            new WrapperImage(evm[i]->chainIcon, 24, 24));
    }
    const std::optional<int> picked
        = co_await actions::pickRow(self, rows, marked, i18nIn(self, QStringLiteral("切换网络")));
    if (!picked || !scope->handler())
        co_return;
    std::shared_ptr<WebViewModel> model = scope->windowModel()->currentTabModel();
    scope->handler()->changeChain(evm[*picked]);
    if (model && model->controller) {
        // The reloaded page and the open one both get the new chain's configuration.
        scope->services().provider->reconfigure(model->controller);
        model->controller->load(model->controller->url());
    }
    if (self)
        self->refresh();
}

FindOnPageAppBar::FindOnPageAppBar(std::shared_ptr<BrowserScope> scope, std::function<void()> hide, QWidget* parent)
    : QWidget(parent)
    , scope_(std::move(scope))
    , hide_(std::move(hide))
{
    setObjectName(QStringLiteral("browser.find"));
    setFixedHeight(56);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kit::CTheme::defaultTheme().lightGrey());
    setPalette(p);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(4);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("browser.find.field"));
    field_->setPlaceholderText(actions::text(this, QStringLiteral("browser.find.hint")));
    field_->setFixedHeight(40);
    // A white pill without a border.
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 20px; "
                                         "padding: 0 14px; %2 }")
            .arg(kit::css(kit::CTheme::defaultTheme().white()),
                kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::body)));
    connect(field_, &QLineEdit::returnPressed, this, [this] { find(FindOnPage::Step::all); });
    row->addWidget(field_, 1);
    count_ = kit::plainLabel(kit::textStyle(kit::CTheme::defaultTheme().secondaryText(), kit::FontSize::footnote), this,
        Qt::AlignCenter, QStringLiteral("browser.find.count"));
    count_->setMinimumWidth(36);
    row->addWidget(count_);
    QPushButton* previous = iconButton(QStringLiteral("\u2303"), QStringLiteral("browser.find.previous"), this);
    connect(previous, &QPushButton::clicked, this, [this] { find(FindOnPage::Step::previous); });
    row->addWidget(previous);
    QPushButton* next = iconButton(QStringLiteral("\u2304"), QStringLiteral("browser.find.next"), this);
    connect(next, &QPushButton::clicked, this, [this] { find(FindOnPage::Step::next); });
    row->addWidget(next);
    QPushButton* closeButton = iconButton(QStringLiteral("\u2715"), QStringLiteral("browser.find.close"), this);
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    row->addWidget(closeButton);
    showCount();
}

veneer::WebSurface* FindOnPageAppBar::page() const
{
    const std::shared_ptr<WebViewModel> model = scope_->windowModel()->currentTabModel();
    return model ? model->controller.data() : nullptr;
}

void FindOnPageAppBar::find(FindOnPage::Step step)
{
    veneer::WebSurface* surface = page();
    if (!surface)
        return;
    const std::optional<FindOnPage::Search> search = state_.start(step, field_->text());
    if (!search)
        return;
    searched_ = surface;
    QPointer<FindOnPageAppBar> self(this);
    const int serial = search->serial;
    surface->find(search->text, search->backward, [self, serial](const veneer::WebSurface::FindResult& result) {
        if (self && self->state_.answer(serial, result))
            self->showCount();
    });
    showCount();
}

void FindOnPageAppBar::close()
{
    // Without a web view (the tab closed meanwhile) there are no matches to
    // clear, but the bar still goes: it would have no way out otherwise.
    if (veneer::WebSurface* surface = page())
        surface->find(QString(), false);
    state_.clear();
    field_->clear();
    showCount();
    if (hide_)
        hide_();
}

void FindOnPageAppBar::focusField()
{
    field_->setFocus(Qt::OtherFocusReason);
}

void FindOnPageAppBar::refresh()
{
    if (searched_ && searched_ != page()) {
        searched_ = nullptr;
        state_.clear();
        showCount();
    }
}

void FindOnPageAppBar::showCount()
{
    const QString text = state_.countText();
    count_->setText(text);
    count_->setVisible(!text.isEmpty());
}

BrowserAppBar::BrowserAppBar(std::shared_ptr<BrowserScope> scope, QWidget* page, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tabBar_ = new WebViewTabAppBar(scope, page, this);
    QPointer<BrowserAppBar> self(this);
    findBar_ = new FindOnPageAppBar(
        std::move(scope),
        [self] {
            if (self)
                self->setFinding(false);
        },
        this);
    tabBar_->setFindOnPage([self] {
        if (self)
            self->setFinding(true);
    });
    column->addWidget(tabBar_);
    column->addWidget(findBar_);
    findBar_->hide();
}

void BrowserAppBar::refresh()
{
    tabBar_->refresh();
    findBar_->refresh();
}

void BrowserAppBar::setFinding(bool finding)
{
    finding_ = finding;
    tabBar_->setVisible(!finding);
    findBar_->setVisible(finding);
    if (finding)
        findBar_->focusField();
}

TabViewerAppBar::TabViewerAppBar(
    std::shared_ptr<BrowserScope> scope, QWidget* page, std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent)
    , scope_(std::move(scope))
    , openSettings_(std::move(openSettings))
{
    setObjectName(QStringLiteral("browser.viewer.bar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<TabViewerAppBar> self(this);
    QPushButton* add = iconButton(QStringLiteral("+"), QStringLiteral("browser.viewer.add"), nullptr);
    connect(add, &QPushButton::clicked, this, [self] { [[maybe_unused]] QCoro::Task<void> t = askAndAdd(self); });
    counter_ = new TabCounter;
    counter_->setObjectName(QStringLiteral("browser.viewer.counter"));
    connect(counter_, &QPushButton::clicked, this, [this] {
        BrowserModel& browser = *scope_->browserModel();
        if (scope_->windowModel()->webViewTabs().isEmpty())
            browser.setShowTabScroller(false);
        else
            browser.setShowTabScroller(!browser.showTabScroller());
    });
    QPushButton* more = iconButton(QStringLiteral("\u22EE"), QStringLiteral("browser.viewer.menu"), nullptr);
    menu_ = new CustomPopupMenu(this);
    menu_->setObjectName(QStringLiteral("browser.viewer.menuList"));
    auto entry = [this](const QString& value, const QString& icon, const QString& name) {
        auto* item = new CustomPopupMenuItem(value, CustomPopupMenuItem::labelled(QString(), icon));
        item->setObjectName(name);
        return menu_->addItem(item);
    };
    newTab_ = entry(kNewTab, QStringLiteral("+"), QStringLiteral("browser.viewer.newTab"));
    closeAll_ = entry(kCloseAllTabs, QStringLiteral("\u2715"), QStringLiteral("browser.viewer.closeAll"));
    settings_ = entry(kSettings, QStringLiteral("\u2699"), QStringLiteral("browser.viewer.settings"));
    connect(more, &QPushButton::clicked, this, [this, more] {
        newTab_->setLabel(i18nIn(this, QStringLiteral("新建标签页")));
        closeAll_->setLabel(i18nIn(this, QStringLiteral("关闭所有标签页")));
        settings_->setLabel(actions::text(this, QStringLiteral("browser.settings")));
        closeAll_->setEnabled(!scope_->windowModel()->webViewTabs().isEmpty());
        menu_->popup(more);
    });
    connect(menu_, &CustomPopupMenu::chosen, this, [this](const QVariant& value) {
        // The settings page opens at once; a tab choice once the menu has gone.
        if (value.toString() == kSettings) {
            if (openSettings_)
                openSettings_();
            return;
        }
        popupMenuChoiceAction(value.toString());
    });
    kit::AppBarOptions options;
    options.leading = add;
    options.leadingWidth = 56;
    options.actions = { counter_, more };
    layout->addWidget(kit::BaseUIUtils::makeAppbar(page, options));
    refresh();
}

void TabViewerAppBar::refresh()
{
    counter_->setCount(int(scope_->windowModel()->webViewTabs().size()));
}

void TabViewerAppBar::popupMenuChoiceAction(const QString& choice)
{
    QPointer<TabViewerAppBar> self(this);
    QTimer::singleShot(kChoiceDelayMs, this, [self, choice] {
        if (!self)
            return;
        if (choice == kNewTab) [[maybe_unused]]
            QCoro::Task<void> t = askAndAdd(self);
        else if (choice == kCloseAllTabs)
            self->closeAllTabs();
    });
}

void TabViewerAppBar::addNewTab(const QUrl& url)
{
    scope_->browserModel()->setShowTabScroller(false);
    actions::openTab(scope_, url);
}

void TabViewerAppBar::closeAllTabs()
{
    scope_->browserModel()->setShowTabScroller(false);
    scope_->windowModel()->closeAllTabs();
}

QCoro::Task<void> TabViewerAppBar::askAndAdd(QPointer<TabViewerAppBar> self)
{
    if (!self)
        co_return;
    std::shared_ptr<BrowserScope> scope = self->scope_;
    const std::optional<QUrl> url = co_await actions::askAddress(self, QString(), scope);
    if (!url || !self)
        co_return;
    self->addNewTab(*url);
}

} // namespace browser
