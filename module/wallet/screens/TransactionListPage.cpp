#include "TransactionListPage.h"

#include "HomePageLogic.h"
#include "ReceiveStart.h"
#include "kit/ThemeColorData.h"
#include "ui/PullToRefresh.h"
#include "wallet/context/Unobserved.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/context/records/TransactionListProvider.h"
#include "wallet/lists/ListParts.h"
#include "wallet/lists/TranListModel.h"
#include "wallet/lists/TranRowDelegate.h"
#include "wallet/lists/TranRows.h"
#include "wallet/screenutils/Detached.h"
#include "wallet/screenutils/ProviderRebuild.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/service/ChainService.h"
#include "wallet/widgets/EmptyView.h"
#include "wallet/widgets/PImage.h"
#include "wallet/widgets/ScreenParts.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

TransactionListPage::TransactionListPage(TransactionListHandler& handler, Ports ports, QWidget* parent)
    : QWidget(parent)
    , handler_(handler)
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("transactionList"));
    locale_ = screenparts::pageLocale(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);
    const std::optional<QList<TranBean>>& list = handler_.state().tranList;
    QPointer<TransactionListPage> self(this);

    if (list && list->isEmpty()) {
        // The invitation to a first deposit, centred.
        column->addStretch(1);
        auto* picture = new PImage(QStringLiteral("assets/img/first_trade.png"), 195, std::nullopt);
        column->addWidget(picture, 0, Qt::AlignHCenter);
        column->addSpacing(16);
        // The page's width, centred: a label placed at its own width would be
        // given one line's height for a title that wraps.
        QLabel* title = screenparts::label(i18nIn(this, QStringLiteral("进行你的第一笔交易")), 15,
            theme.secondaryText(), this, QStringLiteral("transactionList.firstTitle"), 400, Qt::AlignCenter);
        title->setContentsMargins(20, 0, 20, 0);
        column->addWidget(title);
        column->addSpacing(20);
        auto* button = screenparts::primaryButton(
            i18nIn(this, QStringLiteral("去充值")),
            [self] {
                if (self)
                    self->deposit();
            },
            this, QStringLiteral("transactionList.deposit"));
        button->setFixedWidth(200);
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addStretch(2);
        return;
    }

    QPointer<QWidget> context(this);
    model_ = new TranListModel(
        [context](const TranBean& tran) {
            return TranRows::recordsTitle(tran, [context](const QString& text) { return i18nIn(context, text); });
        },
        this);
    model_->setRecords(list ? TranRows::merge(*list) : QList<TranBean>());
    list_ = listparts::listView(model_, new TranRowDelegate(this), this, QStringLiteral("transactionList.list"));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { openRecord(index.row()); });
    new PullToRefresh(list_, [self] {
        if (self)
            runDetached(self->handler_.fetchOwnBalance(), QStringLiteral("wallet records pull"));
    });
    column->addWidget(list_, 1);
}

void TransactionListPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && screenparts::pageLocale(this) != locale_)
        rebuildProviderOf<TransactionListProvider>(this);
}

void TransactionListPage::openRecord(int row)
{
    if (!model_ || row < 0 || row >= model_->rowCount() || !ports_.screen.openRoute)
        return;
    const TranBean tran = model_->record(row);
    std::any asset = nullptr;
    if (ports_.wallet) {
        for (const AssetBean& line : ports_.wallet->state().balanceList) {
            const QString contract = line.contractAddress.isEmpty() ? QStringLiteral("coin") : line.contractAddress;
            if (line.aaId == tran.aaId && contract == tran.contract) {
                asset = line;
                break;
            }
        }
    }
    const std::shared_ptr<ChainBean> chain = ports_.chains ? ports_.chains->chainOf(tran.cId) : nullptr;
    WalletHandler* wallet = ports_.wallet;
    runDetached(
        [](WalletScreenPorts ports, RouteArguments args, WalletHandler* wallet,
            QPointer<TransactionListPage> self) -> QCoro::Task<void> {
            co_await ports.openRoute(QStringLiteral("/tran_info"), std::move(args));
            if (self && wallet)
                co_await wallet->fetchOwnBalance();
        }(ports_.screen, RouteArguments::list({ asset, tran, chain }), wallet, this),
        QStringLiteral("wallet record detail"));
}

void TransactionListPage::deposit()
{
    runDetached(depositFlow(this), QStringLiteral("wallet deposit"));
}

QCoro::Task<void> TransactionListPage::depositFlow(QPointer<TransactionListPage> self)
{
    if (!self)
        co_return;
    co_await ReceiveStart::run(self.data(), self->ports_.screen, self->ports_.wallet, self->ports_.chains);
}
