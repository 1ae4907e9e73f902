#include "OrderDetailPage.h"

#include "ShopCalls.h"
#include "ShopJson.h"
#include "ShopLook.h"
#include "ShopMoney.h"
#include "ShopPicture.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace shop {
namespace {

QString iconOf(const QString& name)
{
    if (name == QLatin1String("truckOutlined") || name == QLatin1String("truck"))
        return QStringLiteral("🚚");
    if (name == QLatin1String("checkCircle"))
        return QStringLiteral("✔");
    if (name == QLatin1String("cancel"))
        return QStringLiteral("✖");
    if (name == QLatin1String("supportAgent"))
        return QStringLiteral("🎧");
    if (name == QLatin1String("payment"))
        return QStringLiteral("💳");
    return QStringLiteral("⚠");
}

QString money(qint64 cents)
{
    return QStringLiteral("¥") + ShopMoney::fixed(cents);
}

} // namespace

OrderDetailPage::OrderDetailPage(QString orderId, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
    , state_(std::move(orderId))
{
    setObjectName(QStringLiteral("OrderDetailPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#OrderDetailPage { background: %1; }").arg(look::kPage.name()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(look::titleBar(
        QStringLiteral("detail"), shell::S().text(QStringLiteral("shop.detail.title")),
        [this] { kit::CustomPop::pop(this); }, this));
    stack_ = new QStackedWidget(this);
    stack_->addWidget(look::spinnerPage(QStringLiteral("detail.spinner"), stack_));
    QLabel* missing = look::label(QStringLiteral("detail.missing"),
        shell::S().text(QStringLiteral("shop.detail.missing")), look::kGrey, 15, stack_);
    missing->setAlignment(Qt::AlignCenter);
    stack_->addWidget(missing);
    scroll_ = new QScrollArea(stack_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stack_->addWidget(scroll_);
    stack_->addWidget(look::failedPage(
        [this] {
            state_.loading = true;
            state_.loadFailed = false;
            render();
            _loadOrderDetail();
        },
        stack_));
    outer->addWidget(stack_, 1);

    bottomBar_ = new QWidget(this);
    bottomBar_->setObjectName(QStringLiteral("detail.bottomBar"));
    bottomBar_->setAttribute(Qt::WA_StyledBackground);
    bottomBar_->setStyleSheet(
        palette::sheet(QStringLiteral("#detail\\.bottomBar { background: @white; border-top: 1px solid @grey93; }")));
    auto* barRow = new QHBoxLayout(bottomBar_);
    barRow->setContentsMargins(16, 10, 16, 24);
    apply_ = look::flatButton(QStringLiteral("detail.applyRefund"),
        shell::S().text(QStringLiteral("shop.afterSale.apply")),
        palette::sheet(QStringLiteral(
            "QPushButton { color: @shop.accent; border: 1.5px solid @shop.accent; border-radius: 22px; background: "
            "white; font-size: 15px; }"
            "QPushButton:disabled { color: @blue83; border-color: @blue83; }")),
        bottomBar_);
    apply_->setFixedHeight(44);
    connect(apply_, &QPushButton::clicked, this, [this] { _applyRefund(); });
    cancel_ = look::flatButton(QStringLiteral("detail.cancelRefund"),
        shell::S().text(QStringLiteral("shop.afterSale.cancel")),
        palette::sheet(QStringLiteral(
            "QPushButton { color: @shop.red; border: 1.5px solid @shop.red; border-radius: 22px; background: "
            "white; font-size: 15px; }")),
        bottomBar_);
    cancel_->setFixedHeight(44);
    connect(cancel_, &QPushButton::clicked, this, [this] { _cancelRefund(); });
    barRow->addWidget(apply_);
    barRow->addWidget(cancel_);
    outer->addWidget(bottomBar_);

    render();
    QTimer::singleShot(0, this, [this] { _loadOrderDetail(); });
}

OrderDetailPage::~OrderDetailPage() = default;

void OrderDetailPage::notice(const QString& text, qint64 ms)
{
    finance::showSnack(this, text, ms);
}

QCoro::Task<void> OrderDetailPage::_loadOrderDetail()
{
    QPointer<OrderDetailPage> self(this);
    const QString orderId = state_.orderId;
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [orderId](shellapi::ApiService& api) { return api.getOrderDetails(orderId); });
    if (!self)
        co_return;
    if (!reply.ok) {
        Log::debug(QStringLiteral("加载订单详情失败: ") + reply.error);
        state_.loadFailed = !state_.order;
    } else if (const auto data = shopData(reply); data && data->isObject()) {
        QJsonObject merged = co_await _mergeExpressInfoFromOrderSubList(data->toObject());
        if (!self)
            co_return;
        state_.order = merged;
    }
    state_.loading = false;
    ++state_.loads;
    render();
}

QCoro::Task<QJsonObject> OrderDetailPage::_mergeExpressInfoFromOrderSubList(QJsonObject order)
{
    const QJsonArray subs = order.value(QStringLiteral("orderSubList")).toArray();
    if (subs.isEmpty() || !subs.first().isObject() || OrderDetail::_hasExpressTrace(subs.first().toObject()))
        co_return order;
    // The page may close while the list loads: the merge reads only values.
    const QString orderId = state_.orderId;
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [](shellapi::ApiService& api) { return api.getMyOrderSubList(1, 1, 50); });
    if (!reply.ok)
        co_return order;
    co_return OrderDetail::_mergeExpressInfoFromOrderSubList(order, orderId, reply.body);
}

void OrderDetailPage::render()
{
    if (state_.loading) {
        stack_->setCurrentIndex(0);
        bottomBar_->setVisible(false);
        return;
    }
    if (!state_.order) {
        stack_->setCurrentIndex(state_.loadFailed ? 3 : 1);
        bottomBar_->setVisible(false);
        return;
    }
    stack_->setCurrentIndex(2);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("detail.content"));
    column->setAttribute(Qt::WA_StyledBackground);
    column->setStyleSheet(QStringLiteral("#detail\\.content { background: %1; }").arg(look::kPage.name()));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(12, 0, 12, 16);
    layout->setSpacing(12);
    layout->addWidget(_buildStatusSection(column));
    for (QWidget* section : { _buildAddressSection(column), _buildProductSection(column),
             _buildOrderInfoSection(column), _buildExpressSection(column), _buildAfterSaleSection(column) }) {
        if (section)
            layout->addWidget(section);
    }
    layout->addStretch();
    const int at = scroll_->verticalScrollBar()->value();
    if (QWidget* old = scroll_->takeWidget()) {
        // A tap inside the old content may have led here: it goes once that tap is over.
        old->hide();
        for (QWidget* child : old->findChildren<QWidget*>())
            child->setObjectName(QString());
        old->deleteLater();
    }
    scroll_->setWidget(column);
    scroll_->verticalScrollBar()->setValue(at);
    renderBottomBar();
}

void OrderDetailPage::renderBottomBar()
{
    const OrderStates::Bar bar = state_.order ? state_.headerState().bar : OrderStates::Bar::none;
    bottomBar_->setVisible(bar != OrderStates::Bar::none);
    apply_->setVisible(bar == OrderStates::Bar::apply);
    apply_->setEnabled(!state_.applyingRefund);
    apply_->setText(
        state_.applyingRefund ? QStringLiteral("⏳") : shell::S().text(QStringLiteral("shop.afterSale.apply")));
    cancel_->setVisible(bar == OrderStates::Bar::cancel);
}

QWidget* OrderDetailPage::_buildStatusSection(QWidget* parent)
{
    const OrderStates::DetailState state = state_.headerState();
    auto* band = new QWidget(parent);
    band->setObjectName(QStringLiteral("detail.status"));
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral(
        "#detail\\.status { background: %1; border-bottom-left-radius: 14px; border-bottom-right-radius: 14px; }")
            .arg(state.color));
    band->setFixedHeight(96);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(20, 12, 20, 12);
    row->addWidget(look::label(QStringLiteral("detail.statusIcon"), iconOf(state.icon), palette::white, 30, band));
    auto* texts = new QVBoxLayout;
    texts->addWidget(
        look::label(QStringLiteral("detail.statusText"), state_._statusText(), palette::white, 20, band, 700));
    texts->addWidget(
        look::label(QStringLiteral("detail.statusDesc"), state_._getStatusDesc(), palette::whiteAlpha86, 13, band));
    row->addSpacing(8);
    row->addLayout(texts, 1);
    return band;
}

QWidget* OrderDetailPage::_buildAddressSection(QWidget* parent)
{
    if (!state_.showsAddress())
        return nullptr;
    QWidget* box = nullptr;
    QVBoxLayout* column = look::card(QStringLiteral("detail.addressCard"), parent, &box);
    auto* row = new QHBoxLayout;
    row->addWidget(look::label(QStringLiteral("detail.addressIcon"), QStringLiteral("📍"), look::kAccent, 18, box), 0,
        Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(look::label(QStringLiteral("detail.contact"),
        JsonRead::text(*state_.order, "contactName").value_or(QString()) + QLatin1Char(' ')
            + JsonRead::text(*state_.order, "phone").value_or(QString()),
        look::kText, 15, box, 600));
    QLabel* address = look::label(QStringLiteral("detail.address"), state_.addressLine(), palette::grey33, 13, box);
    address->setWordWrap(true);
    texts->addWidget(address);
    row->addLayout(texts, 1);
    column->addLayout(row);
    return box;
}

QWidget* OrderDetailPage::_buildProductSection(QWidget* parent)
{
    const QList<QJsonObject> subs = state_.subOrders();
    if (subs.isEmpty())
        return nullptr;
    QWidget* box = nullptr;
    QVBoxLayout* column = look::card(QStringLiteral("detail.products"), parent, &box);
    for (int i = 0; i < subs.size(); ++i) {
        const QJsonObject& sub = subs[i];
        auto* row = new QWidget(box);
        row->setObjectName(QStringLiteral("detail.product%1").arg(i));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        auto* picture = new ShopPicture(80, 80, 8, row);
        picture->setObjectName(QStringLiteral("detail.product%1.picture").arg(i));
        picture->setUrl(JsonRead::text(sub, "productImage").value_or(QString()));
        layout->addWidget(picture, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* name = look::label(QStringLiteral("detail.product%1.name").arg(i),
            JsonRead::text(sub, "productName").value_or(QString()), look::kText, 14, row, 500);
        name->setWordWrap(true);
        name->setMaximumHeight(40);
        texts->addWidget(name);
        texts->addWidget(look::label(QStringLiteral("detail.product%1.spec").arg(i),
            JsonRead::text(sub, "productSpecsName").value_or(QString()), look::kGrey, 12, row));
        const QString express = JsonRead::text(sub, "expressStatusString").value_or(QString());
        if (!express.isEmpty())
            texts->addWidget(look::label(QStringLiteral("detail.product%1.express").arg(i),
                shell::S().text(QStringLiteral("shop.detail.expressStatus")) + express, look::kAccent, 12, row));
        auto* priceRow = new QHBoxLayout;
        priceRow->addWidget(look::label(QStringLiteral("detail.product%1.price").arg(i),
            money(ShopMoney::cents(sub.value(QStringLiteral("price"))).value_or(0)), look::kText, 14, row, 600));
        priceRow->addStretch();
        const QJsonValue quantity = sub.value(QStringLiteral("quantity"));
        priceRow->addWidget(look::label(QStringLiteral("detail.product%1.quantity").arg(i),
            QStringLiteral("x") + (quantity.isDouble() ? QString::number(quantity.toInteger()) : QStringLiteral("0")),
            look::kGrey, 13, row));
        texts->addLayout(priceRow);
        layout->addLayout(texts, 1);
        column->addWidget(row);
    }
    return box;
}

QWidget* OrderDetailPage::_buildInfoRow(
    const QString& name, const QString& label, const QString& value, QWidget* parent, bool canCopy)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(look::label(name + QStringLiteral("Label"), label, palette::grey40, 14, row));
    layout->addStretch();
    QLabel* shown = look::label(name, value, look::kText, 14, row);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(shown);
    if (canCopy) {
        QPushButton* copy
            = look::flatButton(QStringLiteral("detail.copy") + name.mid(name.indexOf(QLatin1Char('.')) + 1, 1).toUpper()
                    + name.mid(name.indexOf(QLatin1Char('.')) + 2),
                QStringLiteral("📋"), QStringLiteral("border: none; background: transparent; font-size: 14px;"), row);
        connect(copy, &QPushButton::clicked, this, [this, value] {
            QApplication::clipboard()->setText(value);
            notice(shell::S().text(QStringLiteral("shop.detail.copied")), 1000);
        });
        layout->addWidget(copy);
    }
    return row;
}

QWidget* OrderDetailPage::_buildOrderInfoSection(QWidget* parent)
{
    QWidget* box = nullptr;
    QVBoxLayout* column = look::card(QStringLiteral("detail.info"), parent, &box);
    column->addWidget(_buildInfoRow(QStringLiteral("detail.orderId"),
        shell::S().text(QStringLiteral("shop.detail.orderNo")), state_.orderId, box, true));
    column->addWidget(_buildInfoRow(QStringLiteral("detail.createTime"),
        shell::S().text(QStringLiteral("shop.detail.orderedAt")), state_.orderTimeText(), box));
    column->addWidget(
        _buildInfoRow(QStringLiteral("detail.goodsAmount"), shell::S().text(QStringLiteral("shop.order.goodsAmount")),
            money(state_.totalPayCents() - state_.expressFeeCents()), box));
    column->addWidget(_buildInfoRow(QStringLiteral("detail.expressFee"),
        shell::S().text(QStringLiteral("shop.order.freight")), money(state_.expressFeeCents()), box));
    column->addWidget(look::divider(box));
    column->addWidget(look::infoRow(QStringLiteral("detail.totalPay"),
        shell::S().text(QStringLiteral("shop.detail.paid")), money(state_.totalPayCents()), box, palette::danger, 18));
    if (const auto channel = state_.payChannel()) {
        column->addWidget(look::divider(box));
        column->addWidget(_buildInfoRow(QStringLiteral("detail.payChannel"),
            shell::S().text(QStringLiteral("shop.detail.payChannel")), channel->channel, box));
        auto* row = new QHBoxLayout;
        row->addWidget(look::label(QStringLiteral("detail.payChannelTagLabel"),
            shell::S().text(QStringLiteral("shop.detail.paidCrypto")), palette::grey40, 14, box));
        row->addStretch();
        row->addWidget(look::chip(QStringLiteral("detail.payChannelTag"), channel->tag, look::kAccent, 12, box));
        column->addLayout(row);
    }
    return box;
}

QWidget* OrderDetailPage::_buildExpressSection(QWidget* parent)
{
    if (state_.subOrders().isEmpty())
        return nullptr;
    const OrderDetail::Express express = state_.express();
    if (!express.shown())
        return nullptr;
    QWidget* box = nullptr;
    QVBoxLayout* column = look::card(QStringLiteral("detail.express"), parent, &box);
    column->addWidget(look::label(QStringLiteral("detail.expressHeading"),
        shell::S().text(QStringLiteral("shop.detail.express")), look::kText, 15, box, 600));
    if (!express.company.isEmpty())
        column->addWidget(_buildInfoRow(QStringLiteral("detail.expressCompany"),
            shell::S().text(QStringLiteral("shop.detail.expressCompany")), express.company, box));
    if (!express.number.isEmpty())
        column->addWidget(_buildInfoRow(QStringLiteral("detail.expressNumber"),
            shell::S().text(QStringLiteral("shop.detail.expressNumber")), express.number, box, true));
    if (!express.trace.isEmpty()) {
        column->addWidget(look::divider(box));
        column->addWidget(look::label(QStringLiteral("detail.traceHeading"),
            shell::S().text(QStringLiteral("shop.detail.expressTrace")), look::kText, 14, box, 600));
        int shown = 0;
        for (int i = 0; i < express.trace.size(); ++i) {
            const OrderDetail::TraceEntry& entry = express.trace[i];
            if (entry.context.isEmpty())
                continue;
            const bool current = i == 0;
            auto* row = new QWidget(box);
            row->setObjectName(QStringLiteral("detail.trace%1").arg(shown++));
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 2, 0, 2);
            layout->addWidget(look::label(row->objectName() + QStringLiteral(".dot"), QStringLiteral("●"),
                                  current ? look::kAccent : palette::grey80, 10, row),
                0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            if (!entry.time.isEmpty())
                texts->addWidget(
                    look::label(row->objectName() + QStringLiteral(".time"), entry.time, look::kGrey, 11, row));
            QLabel* context = look::label(row->objectName() + QStringLiteral(".context"), entry.context,
                current ? look::kText : look::kGrey, 13, row, current ? 600 : 400);
            context->setWordWrap(true);
            texts->addWidget(context);
            layout->addLayout(texts, 1);
            column->addWidget(row);
        }
    }
    return box;
}

} // namespace shop
