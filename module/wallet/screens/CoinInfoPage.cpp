#include "CoinInfoPage.h"

#include "kit/KitWidgets.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "ui/PullToRefresh.h"
#include "wallet/context/Unobserved.h"
#include "wallet/context/token/CoinInfoProvider.h"
#include "wallet/lists/ListParts.h"
#include "wallet/lists/TranListModel.h"
#include "wallet/lists/TranRowDelegate.h"
#include "wallet/lists/TranRows.h"
#include "wallet/screenutils/Detached.h"
#include "wallet/screenutils/ProviderRebuild.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/EmptyView.h"
#include "wallet/widgets/HomeGlyph.h"
#include "wallet/widgets/LoadingWidget.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"
#include "wallet/widgets/WrapperImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

QWidget* CoinInfoPage::coinTitle(const QString& logo, const QString& symbol, const QString& subtitle, bool info,
    std::function<void()> onTap, const QString& name)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new WrapperImage(logo, 35, 35));
    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* symbolLabel
        = screenparts::label(QString(), 15, theme.mainText(), texts, name + QStringLiteral(".symbol"), 600);
    symbolLabel->setMaximumWidth(130);
    symbolLabel->setText(QFontMetrics(symbolLabel->font()).elidedText(symbol, Qt::ElideRight, 130));
    column->addWidget(symbolLabel);
    column->addWidget(
        screenparts::label(subtitle, 11, theme.secondaryText(), texts, name + QStringLiteral(".subtitle")));
    row->addWidget(texts);
    if (info) {
        QWidget* icon = HomeGlyph::iconOrDrawn(
            QStringLiteral("assets/img/tip5.png"), HomeGlyph::Kind::info, 16, theme.mainText());
        icon->setObjectName(name + QStringLiteral(".info"));
        row->addWidget(icon);
    }
    auto* tap = new kit::CellGestureDetector(box, std::move(onTap));
    tap->setObjectName(name);
    return tap;
}

CoinInfoPage::CoinInfoPage(CoinInfoHandler& handler, bool embedded, Ports ports, QWidget* parent)
    : QWidget(parent)
    , handler_(handler)
    , embedded_(embedded)
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("coinInfo"));
    locale_ = screenparts::pageLocale(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<CoinInfoPage> self(this);
    const std::optional<AssetBean>& asset = handler_.asset();
    const std::shared_ptr<ChainBean>& chain = handler_.chainBean();

    if (!embedded_) {
        QWidget* title = coinTitle(
            asset ? asset->logo : QString(), asset ? asset->symbol : QString(),
            chain ? i18nIn(this, chain->chainName) : QString(), asset && asset->isToken(),
            [self] {
                if (self)
                    self->showDetails();
            },
            QStringLiteral("coinInfo.title"));
        column->addWidget(defaultAppBar(this, {}, title));
    }

    // The header: balance and value, 154 high, then the pinned bar.
    auto* header = new QWidget(this);
    header->setFixedHeight(154);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 20, 20, 10);
    headerColumn->setSpacing(6);
    headerColumn->addStretch(1);
    headerColumn->addWidget(screenparts::label(asset ? asset->amount->formatString() : QStringLiteral("0"), 35,
        theme.mainText(), header, QStringLiteral("coinInfo.balance"), 500));
    headerColumn->addWidget(
        screenparts::label(ports_.currencyMark + QLatin1Char(' ') + (asset ? asset->valuation : QStringLiteral("0")),
            13, theme.secondaryText(), header, QStringLiteral("coinInfo.value")));
    headerColumn->addStretch(1);
    column->addWidget(header);
    QLabel* bar = screenparts::label(i18nIn(this, QStringLiteral("交易记录")), 15, theme.mainText(), this,
        QStringLiteral("coinInfo.recordsTitle"), 600);
    bar->setContentsMargins(20, 8, 20, 8);
    column->addWidget(bar);

    // The body.
    const std::optional<QList<TranBean>>& list = handler_.state().tranList;
    if (!list) {
        column->addWidget(new Loading(this), 1, Qt::AlignHCenter | Qt::AlignTop);
    } else if (list->isEmpty()) {
        auto* empty = new EmptyView;
        empty->setObjectName(QStringLiteral("coinInfo.empty"));
        column->addWidget(empty, 1);
    } else {
        QPointer<QWidget> context(this);
        model_ = new TranListModel(
            [context](const TranBean& tran) {
                return TranRows::coinTitle(tran, [context](const QString& text) { return i18nIn(context, text); });
            },
            this);
        model_->setRecords(*list);
        list_ = listparts::listView(model_, new TranRowDelegate(this), this, QStringLiteral("coinInfo.list"));
        list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { openRecord(index.row()); });
        std::shared_ptr<CoinInfoHandler> keep = handler_.shared_from_this();
        new PullToRefresh(list_, [keep] { runDetached(keep->fetchOwnBalance(), QStringLiteral("coin history pull")); });
        column->addWidget(list_, 1);
    }

    // The actions side by side.
    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(15, 10, 15, 20);
    actionRow->setSpacing(15);
    auto* receive = kit::whiteSubmitButton(
        [self] {
            if (self)
                self->openReceive();
        },
        i18nIn(this, QStringLiteral("收款")));
    receive->setObjectName(QStringLiteral("coinInfo.receive"));
    actionRow->addWidget(receive, 1);
    auto* transfer = kit::primarySubmitButton(
        [self] {
            if (self)
                self->openTransfer();
        },
        i18nIn(this, QStringLiteral("转账")));
    transfer->setObjectName(QStringLiteral("coinInfo.transfer"));
    actionRow->addWidget(transfer, 1);
    column->addWidget(actions);
}

void CoinInfoPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && screenparts::pageLocale(this) != locale_)
        rebuildProviderOf<CoinInfoProvider>(this);
}

QCoro::Task<void> CoinInfoPage::thenReload(
    std::shared_ptr<CoinInfoHandler> handler, WalletScreenPorts ports, QString route, RouteArguments arguments)
{
    if (!ports.openRoute)
        co_return;
    co_await ports.openRoute(std::move(route), std::move(arguments));
    co_await handler->fetchOwnBalance();
}

void CoinInfoPage::openRecord(int row)
{
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    std::any asset = nullptr;
    if (handler_.asset())
        asset = *handler_.asset();
    runDetached(thenReload(handler_.shared_from_this(), ports_.screen, QStringLiteral("/tran_info"),
                    RouteArguments::list({ asset, model_->record(row), handler_.chainBean() })),
        QStringLiteral("coin record detail"));
}

void CoinInfoPage::openReceive()
{
    if (!ports_.screen.openRoute || !handler_.asset())
        return;
    runDetached(
        ports_.screen
            .openRoute(QStringLiteral("/receive"), RouteArguments::list({ handler_.address(), *handler_.asset() }))
            .then([](const QVariant&) { }),
        QStringLiteral("coin receive"));
}

void CoinInfoPage::openTransfer()
{
    if (!handler_.asset())
        return;
    runDetached(thenReload(handler_.shared_from_this(), ports_.screen, QStringLiteral("/transfer"),
                    RouteArguments::list({ handler_.chainBean(), *handler_.asset(), handler_.address() })),
        QStringLiteral("coin transfer"));
}

void CoinInfoPage::showDetails()
{
    const std::optional<AssetBean>& asset = handler_.asset();
    const std::shared_ptr<ChainBean>& chain = handler_.chainBean();
    if (!asset || !chain)
        return;
    runDetached(TokenDetailDialog::lookUpAndShow(this, ports_.tokenInfo, chain->cId, asset->contractAddress),
        QStringLiteral("token details"));
}
