#include "DappBrowserPage.h"

#include "DappBrowserLogic.h"
#include "DappWalletProvider.h"
#include "dapp/provider/DappProviderBridge.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/ShellContext.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/BottomActionSheetAction.h"
#include "wallet/widgets/WalletToasts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* barButton(const QString& glyph, const QString& name, QWidget* parent, int width = 36)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFixedSize(width, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(kit::textStyle(kit::CTheme::of(parent).mainText(), kit::FontSize::title2)
        + QStringLiteral(" border: none; background: transparent;"));
    return button;
}

// A sheet row that closes its sheet with its position.
QWidget* sheetRow(const QString& text, const QString& name, int index)
{
    auto* label = kit::plainLabel(
        kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::body, 500), nullptr, Qt::AlignLeft);
    label->setText(text);
    auto* row = new BottomActionSheetAction({}, label);
    row->setObjectName(name);
    QObject::connect(row, &QAbstractButton::clicked, row, [row, index] { kit::CustomPop::pop(row, index); });
    return row;
}

} // namespace

DappBrowserPage::DappBrowserPage(
    std::shared_ptr<DappBrowserHandler> handler, std::shared_ptr<DappWallet> wallet, QWidget* parent)
    : QWidget(parent)
    , handler_(std::move(handler))
    , wallet_(std::move(wallet))
{
    setObjectName(QStringLiteral("DappBrowserPage"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kit::CTheme::defaultTheme().white());
    setPalette(pal);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("dappBrowser.bar"));
    bar->setFixedHeight(44);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    QPushButton* back = barButton(QStringLiteral("‹"), QStringLiteral("dappBrowser.back"), bar, 28);
    QPushButton* close = barButton(QStringLiteral("✕"), QStringLiteral("dappBrowser.close"), bar, 32);
    QPointer<DappBrowserPage> self(this);
    for (QPushButton* b : { back, close })
        connect(b, &QPushButton::clicked, this, [self] {
            if (self)
                kit::CustomPop::pop(self);
        });
    title_ = kit::plainLabel(kit::textStyle(kit::CTheme::of(this).mainText(), kit::FontSize::callout, 500)
            + kit::DecorationFactory::inputDecoration().styleSheet() + QStringLiteral(" padding: 0 10px;"),
        bar, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dappBrowser.title"));
    title_->setFixedHeight(40);
    title_->setMinimumWidth(40);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QPushButton* reloadButton = barButton(QStringLiteral("↻"), QStringLiteral("dappBrowser.reload"), bar);
    connect(reloadButton, &QPushButton::clicked, this, [self] {
        if (self)
            self->reload();
    });
    QPushButton* translate = barButton(QStringLiteral("⇄"), QStringLiteral("dappBrowser.translate"), bar);
    connect(translate, &QPushButton::clicked, this, [self] {
        if (self) [[maybe_unused]]
            QCoro::Task<void> t = self->chooseLanguage();
    });
    chain_ = new QPushButton(bar);
    chain_->setObjectName(QStringLiteral("dappBrowser.chain"));
    chain_->setFlat(true);
    chain_->setStyleSheet(kit::textStyle(kit::CTheme::of(this).mainText(), kit::FontSize::body)
        + QStringLiteral(" border: none; background: transparent;"));
    connect(chain_, &QPushButton::clicked, this, [self] {
        if (self) [[maybe_unused]]
            QCoro::Task<void> t = self->chooseChain();
    });
    row->addWidget(back);
    row->addWidget(close);
    row->addWidget(title_, 1);
    row->addWidget(reloadButton);
    row->addWidget(translate);
    row->addWidget(chain_);
    column->addWidget(bar);

    loadingLine_ = new QProgressBar(this);
    loadingLine_->setObjectName(QStringLiteral("dappBrowser.loadingLine"));
    loadingLine_->setTextVisible(false);
    loadingLine_->setRange(0, 100);
    loadingLine_->setFixedHeight(1);
    loadingLine_->setStyleSheet(palette::sheet(QStringLiteral(
        "QProgressBar { border: none; background: @white; } QProgressBar::chunk { background: @accent; }")));
    column->addWidget(loadingLine_);

    // The page: the provider's scripts and handler, the page's default settings.
    bridge_ = new DappProviderBridge(
        [self](QVariantMap request, QString origin) { return dispatch(self, std::move(request), std::move(origin)); },
        this);
    veneer::WebSurface::Settings settings;
    veneer::WebSurface::Handlers handlers;
    handlers.progress = [self](int percent) {
        if (self)
            self->setProgress(percent);
    };
    handlers.console = [](const QString& message) { Log::debug(QStringLiteral(" console:======> \n") + message); };
    handlers.titleChanged = [self](const QString& title) {
        if (!self)
            return;
        self->handler_->setTitle(title);
        self->refresh();
    };
    handlers.loading = [](const veneer::WebSurface::Load& load) {
        if (load.status != veneer::WebSurface::LoadStatus::Started)
            Log::debug(QStringLiteral("onLoadStop: ") + load.url.toString());
    };
    const DappBrowser& state = handler_->state();
    QString error;
    web_ = veneer::WebSurface::create(settings, std::move(handlers), this, &error);
    if (web_) {
        web_->setObjectName(QStringLiteral("dappBrowser.web"));
        // The address reaches a site only once the user connects it.
        bridge_->install(web_,
            state.chainBean ? InjectJs::Config { QString(), InjectJs::chainIdOf(state.chainBean->networkId),
                                  state.chainBean->rpcUrl }
                            : InjectJs::Config {});
        column->addWidget(web_, 1);
        web_->load(QUrl::fromUserInput(state.URL.value_or(QString())));
    } else {
        Log::error(QStringLiteral("dapp browser: no web page: ") + error);
        column->addWidget(veneer::WebSurface::unavailableNotice(error, this), 1);
    }
    retranslate();
}

void DappBrowserPage::refresh()
{
    const DappBrowser& state = handler_->state();
    title_->setText(DappBrowserLogic::barTitle(state));
    // One line, cut with an ellipsis past 96 points.
    const QString name = state.chainBean ? state.chainBean->chainName : QString();
    const QFontMetrics metrics(chain_->font());
    chain_->setText(metrics.elidedText(name, Qt::ElideRight, 88));
    chain_->setToolTip(name);
    chain_->setFixedWidth(std::min(96, metrics.horizontalAdvance(chain_->text()) + 8));
    loadingLine_->setValue(progress_);
    loadingLine_->setVisible(DappBrowserLogic::showsLoadingLine(progress_));
}

void DappBrowserPage::retranslate()
{
    refresh();
}

void DappBrowserPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void DappBrowserPage::setProgress(int percent)
{
    progress_ = percent;
    refresh();
}

void DappBrowserPage::reload()
{
    if (web_)
        web_->load(web_->url());
}

QCoro::Task<void> DappBrowserPage::chooseLanguage()
{
    QPointer<DappBrowserPage> self(this);
    QList<QWidget*> rows;
    const QList<DappBrowserLogic::Language>& languages = DappBrowserLogic::languages();
    for (int i = 0; i < languages.size(); ++i)
        rows.append(sheetRow(languages[i].text, QStringLiteral("dappBrowser.language%1").arg(i), i));
    const QVariant chosen
        = co_await kit::showBottomSelectWidget(this, rows, -1, QString(), i18nIn(this, QStringLiteral("取消")));
    if (!self || !chosen.isValid() || !self->web_)
        co_return;
    const QString code = languages.value(chosen.toInt()).code;
    self->handler_->setTranslateLang(code);
    self->web_->runJavaScript(DappBrowserLogic::translateScript(code));
}

QCoro::Task<void> DappBrowserPage::chooseChain()
{
    QPointer<DappBrowserPage> self(this);
    const QList<std::shared_ptr<ChainBean>> chains = DappBrowserLogic::evmChains(handler_->getChainList());
    QList<QWidget*> rows;
    for (int i = 0; i < chains.size(); ++i)
        rows.append(sheetRow(chains[i]->chainName, QStringLiteral("dappBrowser.chain%1").arg(i), i));
    const int selected = DappBrowserLogic::selectedRow(chains, handler_->state().chainBean);
    const QVariant chosen = co_await kit::showBottomSelectWidget(
        this, rows, selected, i18nIn(this, QStringLiteral("切换网络")), i18nIn(this, QStringLiteral("取消")));
    if (!self || !chosen.isValid() || chosen.toInt() < 0 || chosen.toInt() >= chains.size())
        co_return;
    const std::shared_ptr<ChainBean> chain = chains[chosen.toInt()];
    self->handler_->changeChain(chain);
    self->refresh();
    // The reloaded page and the open one both get the new chain's configuration.
    self->bridge_->injectJs(DappWalletProvider::configOf(*self->handler_));
    self->reload();
}

QCoro::Task<QString> DappBrowserPage::dispatch(QPointer<DappBrowserPage> page, QVariantMap request, QString origin)
{
    if (!page)
        co_return QString();
    co_return co_await DappWalletProvider::serve(QPointer<QWidget>(page.data()), page->handler_, page->wallet_,
        page->session_, std::move(request), std::move(origin));
}
