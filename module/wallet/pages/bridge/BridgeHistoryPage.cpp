#include "BridgeHistoryPage.h"

#include "kit/BaseUIUtils.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "ui/PullToRefresh.h"
#include "veneer/EngineContext.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/data/remote/bridge/BridgeApiGateway.h"
#include "wallet/model/AddressBean.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/service/ChainService.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletToastHost.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QColor badgeColor(BridgeOrderCard::Badge badge)
{
    switch (badge) {
    case BridgeOrderCard::Badge::Success:
        return palette::emerald45;
    case BridgeOrderCard::Badge::Failed:
        return palette::danger;
    case BridgeOrderCard::Badge::Pending:
        break;
    }
    return palette::pendingOrange;
}

} // namespace

QVariant BridgeOrderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= cards_.size())
        return {};
    const BridgeOrderCard& c = cards_.at(index.row());
    // What the card shows: its route, its badge and its amounts.
    if (role == Qt::DisplayRole)
        return c.fromChain + QStringLiteral(" → ") + c.toChain + QLatin1Char('\n')
            + BridgeHistoryLogic::badgeText(c.badge) + QLatin1Char('\n') + c.amount + QLatin1Char(' ') + c.symbol
            + QStringLiteral(" → ") + c.received + QLatin1Char(' ') + c.symbol;
    if (role == CardRole)
        return index.row();
    return {};
}

bool BridgeOrderListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && hasMore && hasMore();
}

void BridgeOrderListModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid() && loadMore)
        loadMore();
}

void BridgeOrderListModel::setOrders(const QList<VeskOrderItem>& orders)
{
    const bool appended = orders.size() > orders_.size() && !orders_.isEmpty()
        && std::equal(orders_.begin(), orders_.end(), orders.begin(),
            [](const VeskOrderItem& a, const VeskOrderItem& b) { return a.raw == b.raw; });
    if (appended) {
        beginInsertRows(QModelIndex(), int(orders_.size()), int(orders.size()) - 1);
        for (qsizetype i = orders_.size(); i < orders.size(); ++i)
            cards_ << BridgeHistoryLogic::card(orders.at(i));
        orders_ = orders;
        endInsertRows();
        return;
    }
    beginResetModel();
    orders_ = orders;
    cards_.clear();
    for (const VeskOrderItem& o : orders_)
        cards_ << BridgeHistoryLogic::card(o);
    endResetModel();
}

QRect BridgeOrderDelegate::sourceHashRect(const QRect& card)
{
    return QRect(card.left() + 14, card.top() + 62, card.width() / 2 - 14, 18);
}

QRect BridgeOrderDelegate::destHashRect(const QRect& card)
{
    return QRect(card.left() + card.width() / 2, card.top() + 62, card.width() / 2 - 14, 18);
}

QString BridgeOrderDelegate::rowText(const QModelIndex& index) const
{
    return index.data(Qt::DisplayRole).toString();
}

QList<DrawnRows::Part> BridgeOrderDelegate::rowParts(const QRect& rowRect, const QModelIndex& index) const
{
    const auto* model = static_cast<const BridgeOrderListModel*>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount())
        return {};
    const BridgeOrderCard& c = model->cardAt(index.row());
    const QRect card = cardRect(rowRect);
    QList<Part> parts;
    if (!c.sourceHash.isEmpty())
        parts << Part { QStringLiteral("sourceHash"), sourceHashRect(card) };
    if (!c.destHash.isEmpty())
        parts << Part { QStringLiteral("destHash"), destHashRect(card) };
    return parts;
}

QSize BridgeOrderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kHeight);
}

void BridgeOrderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const BridgeOrderListModel*>(index.model());
    const BridgeOrderCard& c = model->cardAt(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option.rect);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    painter->fillPath(path, palette::grey97B);

    QFont title = option.font;
    title.setPixelSize(15);
    title.setBold(true);
    painter->setFont(title);
    painter->setPen(palette::text);
    painter->drawText(QRect(card.left() + 14, card.top() + 10, 120, 20), Qt::AlignLeft | Qt::AlignVCenter,
        i18n(QStringLiteral("跨链")));
    QFont small = option.font;
    small.setPixelSize(12);
    painter->setFont(small);
    const QString badge = BridgeHistoryLogic::badgeText(c.badge);
    const QRect badgeRect(card.right() - 70, card.top() + 10, 56, 20);
    QPainterPath pill;
    pill.addRoundedRect(badgeRect, 10, 10);
    QColor fill = badgeColor(c.badge);
    fill.setAlpha(36);
    painter->fillPath(pill, fill);
    painter->setPen(badgeColor(c.badge));
    painter->drawText(badgeRect, Qt::AlignCenter, badge);

    painter->setPen(palette::text);
    painter->drawText(QRect(card.left() + 14, card.top() + 36, card.width() - 28, 20), Qt::AlignLeft | Qt::AlignVCenter,
        c.fromChain + QStringLiteral("  →  ") + c.toChain);
    QFont link = small;
    link.setUnderline(true);
    painter->setPen(palette::blue60);
    const auto hashLink = [&](const QRect& where, const QString& label, const QString& hash) {
        if (hash.isEmpty())
            return;
        painter->setFont(small);
        painter->drawText(where, Qt::AlignLeft | Qt::AlignVCenter, label);
        painter->setFont(link);
        const int labelWidth = QFontMetrics(small).horizontalAdvance(label) + 6;
        painter->drawText(where.adjusted(labelWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            BridgeHistoryLogic::shortHashDisplay(hash));
    };
    hashLink(sourceHashRect(card), i18n(QStringLiteral("源链哈希")), c.sourceHash);
    hashLink(destHashRect(card), i18n(QStringLiteral("目标链哈希")), c.destHash);
    painter->setPen(palette::coolGrey91C);
    painter->drawLine(card.left() + 14, card.top() + 86, card.right() - 14, card.top() + 86);
    painter->setFont(small);
    painter->setPen(palette::text);
    painter->drawText(QRect(card.left() + 14, card.top() + 92, card.width() - 28, 18), Qt::AlignLeft | Qt::AlignVCenter,
        c.amount + QLatin1Char(' ') + c.symbol + QStringLiteral("  →  ") + c.received + QLatin1Char(' ') + c.symbol);
    if (c.createdAt && c.createdAt->toSecsSinceEpoch() > 0) {
        painter->setPen(palette::grey48);
        painter->drawText(QRect(card.left() + 14, card.top() + 92, card.width() - 28, 18),
            Qt::AlignRight | Qt::AlignVCenter, c.createdAt->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    }
    painter->restore();
}

BridgeHistoryPage::BridgeHistoryPage(Ports ports, QWidget* parent)
    : QWidget(parent)
    , ports_(std::move(ports))
    , logic_([this](QString address, int page) -> QCoro::Task<VeskOrderListResponse> {
        co_return co_await [&] {
            veneer::EngineContext::Scope scope(engine_.get());
            return BridgeApiGateway::getOrderList(address, page);
        }();
    })
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->shared_from_this();
    setObjectName(QStringLiteral("wallet/bridge_history"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, palette::white);
    setPalette(p);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    kit::AppBarOptions bar;
    bar.title = i18n(QStringLiteral("闪兑/跨链记录"));
    bar.backgroundColor = palette::white;
    column->addWidget(kit::BaseUIUtils::makeAppbar(this, bar));
    if (!ports_.walletHandler) {
        auto* none = new QLabel(i18n(QStringLiteral("请先选择钱包")), this);
        none->setObjectName(QStringLiteral("bridgeHistory.none"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1);
        logic_.setLoading(false);
        return;
    }
    spinner_ = new QLabel(QStringLiteral("…"), this);
    spinner_->setObjectName(QStringLiteral("bridgeHistory.spinner"));
    spinner_->setAlignment(Qt::AlignCenter);
    column->addWidget(spinner_, 1);
    empty_ = new QLabel(i18n(QStringLiteral("暂无闪兑/跨链记录")), this);
    empty_->setObjectName(QStringLiteral("bridgeHistory.empty"));
    static_cast<QLabel*>(empty_)->setAlignment(Qt::AlignCenter);
    static_cast<QLabel*>(empty_)->setStyleSheet(palette::sheet(QStringLiteral("color: @grey48; font-size: 14px;")));
    column->addWidget(empty_, 1);
    failed_ = kit::failedLoadView(this, [this] { reload(true); });
    failed_->setObjectName(QStringLiteral("bridgeHistory.failed"));
    column->addWidget(failed_, 1);
    model_ = new BridgeOrderListModel(this);
    model_->hasMore = [this] { return logic_.morePages() && !logic_.loading(); };
    model_->loadMore = [this] { reload(false); };
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("bridgeHistory.list"));
    list_->setModel(model_);
    list_->setItemDelegate(new BridgeOrderDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->viewport()->installEventFilter(this);
    QObject::connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const QPoint at = pressedAt_;
        const QRect card = BridgeOrderDelegate::cardRect(list_->visualRect(index));
        const BridgeOrderCard& c = model_->cardAt(index.row());
        if (BridgeOrderDelegate::sourceHashRect(card).contains(at) && !c.sourceHash.isEmpty())
            openTxExplorer(c.fromChain, c.sourceHash);
        else if (BridgeOrderDelegate::destHashRect(card).contains(at) && !c.destHash.isEmpty())
            openTxExplorer(c.toChain, c.destHash);
    });
    new PullToRefresh(list_, [this] { pullDown(); });
    column->addWidget(list_, 1);
    showFaces();
    reload(true);
}

bool BridgeHistoryPage::eventFilter(QObject* watched, QEvent* event)
{
    // Where a finger lands on a card decides which of its links it taps.
    if (list_ && watched == list_->viewport() && event->type() == QEvent::MouseButtonPress)
        pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    return QWidget::eventFilter(watched, event);
}

QStringList BridgeHistoryPage::evmAddresses() const
{
    QStringList out;
    if (!ports_.walletHandler || !ports_.chains || !ports_.walletHandler->state().account)
        return out;
    for (const std::shared_ptr<AddressBean>& a : *ports_.walletHandler->state().account->addresses) {
        const std::shared_ptr<ChainBean> chain = ports_.chains->chainOf(a->cId);
        if (chain && chain->chainId == ChainBean::kEvm && !a->address.isEmpty())
            out << a->address;
    }
    return out;
}

std::optional<qint64> BridgeHistoryPage::currentAccountId() const
{
    if (!ports_.walletHandler || !ports_.walletHandler->state().account)
        return std::nullopt;
    return ports_.walletHandler->state().account->accountId;
}

void BridgeHistoryPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The account may have been changed on another screen while this one was covered.
    if (list_ && currentAccountId() != loadedAccountId_)
        reload(true);
}

QCoro::Task<void> BridgeHistoryPage::pullDown()
{
    if (pulling_ || !list_)
        co_return;
    QPointer<BridgeHistoryPage> self(this);
    pulling_ = true;
    co_await load(true);
    if (self)
        pulling_ = false;
}

QCoro::Task<void> BridgeHistoryPage::reload(bool refresh)
{
    if (refresh)
        logic_.setLoading(true);
    co_await load(refresh);
}

QCoro::Task<void> BridgeHistoryPage::load(bool refresh)
{
    QPointer<BridgeHistoryPage> self(this);
    if (refresh)
        loadedAccountId_ = currentAccountId();
    showFaces();
    co_await logic_.loadOrders(evmAddresses(), refresh);
    if (!self)
        co_return;
    model_->setOrders(logic_.orders());
    showFaces();
}

void BridgeHistoryPage::showFaces()
{
    if (!list_)
        return;
    const bool loading = logic_.loading() && logic_.orders().isEmpty();
    spinner_->setVisible(loading);
    // A first page that could not be read is no empty history.
    failed_->setVisible(!loading && logic_.orders().isEmpty() && logic_.failed());
    empty_->setVisible(!loading && logic_.orders().isEmpty() && !logic_.failed());
    list_->setVisible(!loading && !logic_.orders().isEmpty());
}

void BridgeHistoryPage::openTxExplorer(const QString& chainName, const QString& hash)
{
    if (hash.trimmed().isEmpty())
        return;
    const QList<std::shared_ptr<ChainBean>> chains
        = ports_.chains ? ports_.chains->chains() : QList<std::shared_ptr<ChainBean>>();
    const std::optional<QString> url
        = BridgeHistoryLogic::buildExplorerTxUrl(BridgeHistoryLogic::findChainByName(chains, chainName), hash);
    const auto toast = [this](const QString& text) {
        if (ports_.toast)
            ports_.toast(text);
        else
            WalletToastHost::show(this, text);
    };
    if (!url) {
        toast(i18n(QStringLiteral("未找到区块链浏览器")));
        return;
    }
    // The address comes from the back end's tables: only a web address goes to the system.
    if (!Utils::isLaunchable(*url) || !ports_.openUrl || !ports_.openUrl(*url))
        toast(i18n(QStringLiteral("打开区块链浏览器失败")));
}
