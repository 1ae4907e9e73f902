#include "ConfirmOrderPage.h"

#include "MyOrdersPage.h"
#include "OrderDetailPage.h"
#include "ShopCalls.h"
#include "ShopJson.h"
#include "ShopLook.h"
#include "ShopPicture.h"
#include "finance/FinanceCalls.h"
#include "finance/TolvanaPaymentPage.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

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

constexpr qint64 kNoticeMs = 4000;

// Why a load step failed, for the debug log.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString failureText(const shellapi::ApiReply& reply)
{
    return reply.error.isEmpty() ? QStringLiteral("HTTP %1").arg(reply.status) : reply.error;
}

} // namespace

ConfirmOrderPage::ConfirmOrderPage(
    QString productId, QString productSpecsId, QString addressId, int quantity, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
    , state_(std::move(productId), std::move(productSpecsId), std::move(addressId), quantity)
{
    setObjectName(QStringLiteral("ConfirmOrderPage"));
    // The paid order's detail opens in this page's engine, whatever runs the tap.
    orderDetail_ = [engine = engine_](const QString& orderId) -> QWidget* {
        return engine.run([&] { return new OrderDetailPage(orderId); });
    };
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ConfirmOrderPage { background: %1; }").arg(look::kPage.name()));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(look::titleBar(
        QStringLiteral("confirm"), shell::S().text(QStringLiteral("shop.confirm.title")),
        [this] { kit::CustomPop::pop(this); }, this));

    stack_ = new QStackedWidget(this);
    stack_->addWidget(look::spinnerPage(QStringLiteral("confirm.spinner"), stack_));

    auto* shown = new QWidget(stack_);
    auto* shownLayout = new QVBoxLayout(shown);
    shownLayout->setContentsMargins(0, 0, 0, 0);
    shownLayout->setSpacing(0);
    scroll_ = new QScrollArea(shown);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shownLayout->addWidget(scroll_, 1);
    payBar_ = new QWidget(shown);
    payBar_->setObjectName(QStringLiteral("confirm.payBar"));
    payBar_->setAttribute(Qt::WA_StyledBackground);
    payBar_->setStyleSheet(palette::sheet(QStringLiteral("#confirm\\.payBar { background: @white; }")));
    auto* barLayout = new QHBoxLayout(payBar_);
    barLayout->setContentsMargins(16, 10, 16, 24);
    pay_ = new QPushButton(payBar_);
    pay_->setObjectName(QStringLiteral("confirm.pay"));
    pay_->setFixedHeight(52);
    pay_->setCursor(Qt::PointingHandCursor);
    auto* payRow = new QHBoxLayout(pay_);
    payRow->setContentsMargins(20, 0, 20, 0);
    auto* payLabel = look::label(QStringLiteral("confirm.payLabel"),
        shell::S().text(QStringLiteral("shop.confirm.payNow")), palette::white, 16, pay_, 600);
    auto* payAmount = look::label(QStringLiteral("confirm.payAmount"), QString(), palette::white, 14, pay_, 600);
    payAmount->setStyleSheet(payAmount->styleSheet()
        + palette::sheet(QStringLiteral(" background: @whiteAlpha20; border-radius: 12px; padding: 3px 10px;")));
    auto* busy = new finance::Spinner(20, palette::white, pay_);
    busy->setObjectName(QStringLiteral("confirm.paySpinner"));
    payRow->addStretch();
    payRow->addWidget(payLabel);
    payRow->addSpacing(10);
    payRow->addWidget(payAmount);
    payRow->addWidget(busy);
    payRow->addStretch();
    barLayout->addWidget(pay_);
    connect(pay_, &QPushButton::clicked, this, [this] { _submitOrder(); });
    shownLayout->addWidget(payBar_);
    stack_->addWidget(shown);
    stack_->addWidget(look::failedPage(
        [this] {
            state_.loading = true;
            state_.loadFailed = false;
            render();
            _loadData();
        },
        stack_));
    outer->addWidget(stack_, 1);

    render();
    QTimer::singleShot(0, this, [this] { _loadData(); });
}

ConfirmOrderPage::~ConfirmOrderPage() = default;

QCoro::Task<void> ConfirmOrderPage::_loadData()
{
    QPointer<ConfirmOrderPage> self(this);
    const shell::EngineRef engine = engine_;
    const QString productId = state_.productId;
    const QString addressId = state_.addressId;
    try {
        const shellapi::ApiReply product = co_await shopCall(
            engine, [productId](shellapi::ApiService& api) { return api.getProductDetail(productId); });
        if (!self)
            co_return;
        if (!product.ok)
            throw LoadError(failureText(product).toStdString());
        const auto productData = shopData(product);
        if (!productData || !productData->isObject())
            throw LoadError(product.body.value(QStringLiteral("msg")).toString().toStdString());
        state_.applyProduct(productData->toObject());

        const shellapi::ApiReply address = co_await shopCall(
            engine, [addressId](shellapi::ApiService& api) { return api.getAddressDetails(addressId); });
        if (!self)
            co_return;
        if (!address.ok)
            throw LoadError(failureText(address).toStdString());
        if (const auto data = shopData(address); data && data->isObject())
            state_.applyAddress(data->toObject());

        if (!co_await _preSubmitOrder() || !self)
            co_return;
        if (!co_await loadBalances() || !self)
            co_return;
    } catch (const std::exception& error) {
        Log::debug(QStringLiteral("加载订单数据失败: ") + QString::fromStdString(error.what()));
        if (self)
            state_.loadFailed = true;
    }
    if (!self)
        co_return;
    state_.loading = false;
    render();
}

QCoro::Task<bool> ConfirmOrderPage::_preSubmitOrder()
{
    QPointer<ConfirmOrderPage> self(this);
    const QJsonObject body = state_.prepareBody(ConfirmOrder::newBuyerOrderId());
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [body](shellapi::ApiService& api) { return api.prepareOrder(body); });
    if (!self)
        co_return false;
    if (!reply.ok) {
        // Unanswered, the fee is not known: a total without it would be wrong.
        Log::debug(QStringLiteral("预提交订单失败: ") + failureText(reply));
        throw LoadError(failureText(reply).toStdString());
    }
    if (const auto data = shopData(reply); data && data->isObject())
        state_.prepareData = data->toObject();
    co_return true;
}

QCoro::Task<bool> ConfirmOrderPage::loadBalances()
{
    QPointer<ConfirmOrderPage> self(this);
    co_await finance::initFinanceToken(engine_);
    if (!self)
        co_return false;
    const shellapi::ApiReply reply
        = co_await finance::financeCall(engine_, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    if (!self)
        co_return false;
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (!reply.ok || !finance::isSuccess(reply.body) || !data.isObject()) {
        // Balances that could not be read are not balances of 0.00.
        const QString why = reply.ok ? reply.body.value(QStringLiteral("msg")).toString() : failureText(reply);
        Log::debug(QStringLiteral("查询Tolvana余额失败（忽略）: ") + why);
        throw LoadError(why.toStdString());
    }
    state_.applyBalances(data.toObject());
    co_return true;
}

QCoro::Task<void> ConfirmOrderPage::_submitOrder()
{
    if (state_.submitting)
        co_return;
    if (!state_.address) {
        finance::showSnack(this, shell::S().text(QStringLiteral("shop.confirm.chooseAddressFirst")), kNoticeMs);
        co_return;
    }
    QPointer<ConfirmOrderPage> self(this);
    state_.submitting = true;
    renderSubmitButton();
    try {
        co_await _submitTolvanaOrder();
    } catch (const std::exception& error) {
        const QString text = QString::fromStdString(error.what());
        Log::debug(QStringLiteral("提交订单失败: ") + text);
        if (self)
            finance::showSnack(this, shell::S().text(QStringLiteral("shop.confirm.submitFailed")) + text, kNoticeMs);
    }
    if (!self)
        co_return;
    state_.submitting = false;
    renderSubmitButton();
}

QCoro::Task<void> ConfirmOrderPage::_submitTolvanaOrder()
{
    QPointer<ConfirmOrderPage> self(this);
    const shellapi::ApiService::TolvanaOrder order = state_.orderRequest(state_.orderNumberToSubmit());
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [order](shellapi::ApiService& api) { return api.createTolvanaOrder(order); });
    if (!self)
        co_return;
    if (!reply.ok)
        throw LoadError(failureText(reply).toStdString());
    state_.orderAnswered();
    const auto data = shopData(reply);
    if (!data) {
        const QString msg = reply.body.value(QStringLiteral("msg")).toString();
        finance::showSnack(
            this, msg.isEmpty() ? shell::S().text(QStringLiteral("shop.confirm.createFailed")) : msg, kNoticeMs);
        co_return;
    }
    const ConfirmOrder::Created created = ConfirmOrder::createdOf(data->toObject());
    if (created.orderId.isEmpty()) {
        // Without an order id the payment step would follow nothing until it
        // times out; the buyer is told now and may try again.
        Log::warn(QStringLiteral("【Tolvana下单】回复中没有 orderId"));
        finance::showSnack(this, shell::S().text(QStringLiteral("shop.confirm.createFailed")), kNoticeMs);
        co_return;
    }
    Log::debug(QStringLiteral("【Tolvana下单成功】orderId: ") + created.orderId + QStringLiteral(", USDT: ")
        + created.amount + QStringLiteral(", tradeNo: ") + created.tradeNo);
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator || !engine_)
        co_return;
    const QString currency = state_.selectedCurrency;
    auto orderDetail = orderDetail_;
    finance::TolvanaPaymentPage* payment = engine_.run(
        [&] { return new finance::TolvanaPaymentPage(created.orderId, created.amount, currency, orderDetail); });
    // The address a person opens to pay the order (in the wallet app, or the
    // browser that stands in for it), in the page's copy box.
    payment->flow().holdPayUrl(created.payUrl);
    // Once paid, the order's detail goes back to the orders.
    payment->setOrderList([engine = engine_]() -> QWidget* { return engine.run([] { return new MyOrdersPage(); }); });
    navigator->replace(this, payment);
}

void ConfirmOrderPage::render()
{
    stack_->setCurrentIndex(state_.loading ? 0 : state_.loadFailed ? 2 : 1);
    if (state_.loading || state_.loadFailed)
        return;
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("confirm.content"));
    column->setAttribute(Qt::WA_StyledBackground);
    column->setStyleSheet(QStringLiteral("#confirm\\.content { background: %1; }").arg(look::kPage.name()));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(_buildAddressSection(column));
    layout->addWidget(_buildProductSection(column));
    layout->addWidget(_buildPaymentSection(column));
    layout->addStretch();
    const int at = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    delete scroll_->takeWidget();
    scroll_->setWidget(column);
    scroll_->verticalScrollBar()->setValue(at);
    renderSubmitButton();
}

void ConfirmOrderPage::renderSubmitButton()
{
    const bool busy = state_.submitting;
    pay_->setEnabled(!busy);
    pay_->setStyleSheet(
        QStringLiteral("QPushButton#confirm\\.pay { background: %1; border: none; border-radius: 26px; }")
            .arg(busy ? palette::css(palette::blue83) : look::kAccent.name()));
    pay_->findChild<QLabel*>(QStringLiteral("confirm.payLabel"))->setVisible(!busy);
    auto* amount = pay_->findChild<QLabel*>(QStringLiteral("confirm.payAmount"));
    amount->setText(state_.formatAmount(state_.totalCents()));
    amount->setVisible(!busy);
    pay_->findChild<QWidget*>(QStringLiteral("confirm.paySpinner"))->setVisible(busy);
}

QWidget* ConfirmOrderPage::_buildAddressSection(QWidget* parent)
{
    QWidget* box = nullptr;
    QVBoxLayout* column = look::card(QStringLiteral("confirm.address"), parent, &box);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    column->addLayout(row);
    if (!state_.address) {
        row->addWidget(
            look::label(QStringLiteral("confirm.addressIcon"), QStringLiteral("📍+"), look::kAccent, 18, box));
        row->addWidget(look::label(QStringLiteral("confirm.addressEmpty"),
                           shell::S().text(QStringLiteral("shop.confirm.addAddress")), look::kGrey, 15, box),
            1);
        row->addWidget(
            look::label(QStringLiteral("confirm.addressChevron"), QStringLiteral("›"), look::kGrey, 20, box));
        return box;
    }
    row->addWidget(look::label(QStringLiteral("confirm.addressIcon"), QStringLiteral("📍"), look::kAccent, 18, box), 0,
        Qt::AlignTop);
    auto* text = new QVBoxLayout;
    auto* names = new QHBoxLayout;
    names->addWidget(
        look::label(QStringLiteral("confirm.contactName"), state_.address->contactName, look::kText, 16, box, 600));
    names->addSpacing(10);
    names->addWidget(look::label(QStringLiteral("confirm.phone"), state_.address->phone, palette::grey40, 14, box));
    names->addStretch();
    text->addLayout(names);
    QLabel* full
        = look::label(QStringLiteral("confirm.fullAddress"), state_.address->fullAddress(), palette::grey33, 13, box);
    full->setWordWrap(true);
    text->addWidget(full);
    row->addLayout(text, 1);
    return box;
}

QWidget* ConfirmOrderPage::_buildProductSection(QWidget* parent)
{
    QWidget* box = nullptr;
    QVBoxLayout* column = look::card(QStringLiteral("confirm.product"), parent, &box);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* picture = new ShopPicture(72, 72, 8, box);
    picture->setObjectName(QStringLiteral("confirm.picture"));
    picture->setUrl(state_.pictureUrl());
    row->addWidget(picture, 0, Qt::AlignTop);
    auto* middle = new QVBoxLayout;
    QLabel* name = look::label(QStringLiteral("confirm.productName"), state_.product ? state_.product->name : QString(),
        look::kText, 15, box, 500);
    name->setWordWrap(true);
    name->setMaximumHeight(42);
    middle->addWidget(name);
    middle->addWidget(look::label(QStringLiteral("confirm.specText"), state_.specText(), look::kGrey, 12, box));
    middle->addStretch();
    row->addLayout(middle, 1);
    auto* right = new QVBoxLayout;
    QLabel* unit = look::label(
        QStringLiteral("confirm.unitPrice"), state_.formatAmount(state_.unitPriceCents()), look::kText, 14, box, 600);
    unit->setAlignment(Qt::AlignRight);
    QLabel* quantity = look::label(
        QStringLiteral("confirm.quantity"), QStringLiteral("x%1").arg(state_.quantity), look::kGrey, 12, box);
    quantity->setAlignment(Qt::AlignRight);
    right->addWidget(unit);
    right->addWidget(quantity);
    right->addStretch();
    row->addLayout(right);
    column->addLayout(row);
    column->addWidget(look::divider(box));
    column->addWidget(look::infoRow(QStringLiteral("confirm.productAmount"),
        shell::S().text(QStringLiteral("shop.order.goodsAmount")), state_.formatAmount(state_.productAmountCents()),
        box));
    column->addWidget(look::infoRow(QStringLiteral("confirm.expressFee"),
        shell::S().text(QStringLiteral("shop.order.freight")), state_.formatAmount(state_.expressFeeCents()), box));
    column->addWidget(look::divider(box));
    column->addWidget(
        look::infoRow(QStringLiteral("confirm.total"), shell::S().text(QStringLiteral("shop.confirm.total")),
            state_.formatAmount(state_.totalCents()), box, look::kAccent, 20));
    return box;
}

QWidget* ConfirmOrderPage::_buildPaymentSection(QWidget* parent)
{
    QWidget* box = nullptr;
    QVBoxLayout* column = look::card(QStringLiteral("confirm.payment"), parent, &box);
    if (state_.hasCurrencyConfig()) {
        column->addWidget(look::label(QStringLiteral("confirm.currencyHeading"),
            shell::S().text(QStringLiteral("shop.confirm.currency")), look::kText, 15, box, 600));
        auto* chips = new QHBoxLayout;
        chips->setSpacing(8);
        for (const QString& code : state_.product->supportedCurrencies) {
            const bool selected = code == state_.selectedCurrency;
            auto* chip = new QPushButton(box);
            chip->setObjectName(QStringLiteral("confirm.currency.") + code);
            chip->setCursor(Qt::PointingHandCursor);
            chip->setFixedSize(96, 52);
            chip->setStyleSheet(selected
                    ? QStringLiteral("QPushButton { background: %1; border: 2px solid %1; border-radius: 10px; }")
                          .arg(look::kAccent.name())
                    : palette::sheet(QStringLiteral(
                          "QPushButton { background: @white; border: 1px solid @grey87; border-radius: 10px; }")));
            auto* inner = new QVBoxLayout(chip);
            inner->setContentsMargins(6, 4, 6, 4);
            inner->setSpacing(0);
            const QColor fg = selected ? palette::white : look::kText;
            QLabel* codeLabel = look::label(chip->objectName() + QStringLiteral(".code"), code, fg, 14, chip, 700);
            codeLabel->setAlignment(Qt::AlignCenter);
            QLabel* balance = look::label(chip->objectName() + QStringLiteral(".balance"), state_.balanceOf(code),
                selected ? palette::white : look::kGrey, 11, chip);
            balance->setAlignment(Qt::AlignCenter);
            inner->addWidget(codeLabel);
            inner->addWidget(balance);
            connect(chip, &QPushButton::clicked, this, [this, code] {
                if (state_.selectCurrency(code))
                    render();
            });
            chips->addWidget(chip);
        }
        chips->addStretch();
        column->addLayout(chips);
    }
    column->addWidget(look::label(QStringLiteral("confirm.methodHeading"),
        shell::S().text(QStringLiteral("shop.confirm.payMethod")), look::kText, 15, box, 600));
    auto* option = new QWidget(box);
    option->setObjectName(QStringLiteral("confirm.payOption"));
    option->setAttribute(Qt::WA_StyledBackground);
    option->setStyleSheet(palette::sheet(
        QStringLiteral(
            "#confirm\\.payOption { border: 2px solid %1; border-radius: 10px; background: @shop.optionFill; }"))
            .arg(look::kAccent.name()));
    auto* row = new QHBoxLayout(option);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(look::label(QStringLiteral("confirm.walletIcon"), QStringLiteral("👛"), look::kAccent, 22, option));
    auto* text = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(look::label(QStringLiteral("confirm.payTitle"),
        shell::S().text(QStringLiteral("shop.confirm.wallet")), look::kText, 15, option, 600));
    titleRow->addWidget(look::chip(QStringLiteral("confirm.recommended"),
        shell::S().text(QStringLiteral("shop.confirm.recommended")), palette::shop::orange, 15, option));
    titleRow->addStretch();
    text->addLayout(titleRow);
    const QString subtitle = state_.hasCurrencyConfig() ? state_.selectedCurrency
            + shell::S().text(QStringLiteral("shop.confirm.balance")) + state_.balanceOf(state_.selectedCurrency)
                                                        : shell::S().text(QStringLiteral("shop.confirm.supported"));
    text->addWidget(look::label(QStringLiteral("confirm.paySubtitle"), subtitle, look::kGrey, 12, option));
    row->addLayout(text, 1);
    row->addWidget(look::label(QStringLiteral("confirm.payCheck"), QStringLiteral("✔"), look::kAccent, 18, option));
    column->addWidget(option);
    return box;
}

} // namespace shop
