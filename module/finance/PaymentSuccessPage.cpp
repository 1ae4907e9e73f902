#include "PaymentSuccessPage.h"

#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"
#include "shell/PlaceholderPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace finance {
namespace {

QLabel* centred(const QString& name, const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

} // namespace

QWidget* PaymentSuccessPage::defaultOrderDetail(const QString& orderId)
{
    return new shell::PlaceholderPage(QStringLiteral("orderDetail"), orderId);
}

PaymentSuccessPage::PaymentSuccessPage(QString orderId, OrderDetailFactory orderDetail, QWidget* parent)
    : QWidget(parent)
    , orderId_(std::move(orderId))
    , orderDetail_(orderDetail ? std::move(orderDetail) : OrderDetailFactory(&PaymentSuccessPage::defaultOrderDetail))
{
    setObjectName(QStringLiteral("paymentSuccess"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#paymentSuccess { background: @white; }")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(44);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 4, 0);
    auto* close = new QPushButton(QStringLiteral("✕"), bar);
    close->setObjectName(QStringLiteral("paymentSuccess.close"));
    close->setFixedSize(40, 40);
    close->setFlat(true);
    close->setStyleSheet(palette::sheet(QStringLiteral("font-size: 18px; color: @blue11; border: none;")));
    barRow->addWidget(close);
    barRow->addWidget(
        centred(QStringLiteral("paymentSuccess.title"), shell::S().text(QStringLiteral("finance.paid.title")),
            palette::sheet(QStringLiteral("font-size: 17px; font-weight: 600; color: @blue11;")), bar),
        1);
    barRow->addSpacing(40);
    column->addWidget(bar);

    column->addStretch(1);
    column->addWidget(
        centred(QStringLiteral("paymentSuccess.icon"), QStringLiteral("✓"),
            palette::sheet(QStringLiteral(
                "background: @finance.green; color: @white; border-radius: 40px; font-size: 40px; min-width: 80px; "
                "max-width: 80px; min-height: 80px; max-height: 80px;")),
            this),
        0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(
        centred(QStringLiteral("paymentSuccess.headline"), shell::S().text(QStringLiteral("finance.paid.success")),
            palette::sheet(QStringLiteral("font-size: 22px; font-weight: bold; color: @blue11;")), this));
    column->addSpacing(8);
    column->addWidget(centred(QStringLiteral("paymentSuccess.orderId"),
        shell::S().text(QStringLiteral("finance.paid.orderNo")) + orderId_,
        palette::sheet(QStringLiteral("font-size: 14px; color: @slate46;")), this));
    column->addSpacing(32);
    auto* view = new QPushButton(shell::S().text(QStringLiteral("finance.paid.viewOrder")), this);
    view->setObjectName(QStringLiteral("paymentSuccess.viewOrder"));
    view->setStyleSheet(palette::sheet(QStringLiteral(
        "background: @finance.lightBlue; color: @white; border-radius: 10px; padding: 12px 48px; font-size: 16px;")));
    column->addWidget(view, 0, Qt::AlignHCenter);
    auto* home = new QPushButton(shell::S().text(QStringLiteral("finance.paid.home")), this);
    home->setObjectName(QStringLiteral("paymentSuccess.home"));
    home->setFlat(true);
    home->setStyleSheet(
        palette::sheet(QStringLiteral("color: @finance.lightBlue; font-size: 15px; border: none; padding: 10px;")));
    column->addWidget(home, 0, Qt::AlignHCenter);
    column->addStretch(2);

    const auto goHome = [this] {
        if (shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this))
            navigator->popToHome();
    };
    connect(close, &QPushButton::clicked, this, goHome);
    connect(home, &QPushButton::clicked, this, goHome);
    connect(view, &QPushButton::clicked, this, [this] {
        shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
        if (!navigator)
            return;
        if (!orderList_) {
            navigator->replace(this, orderDetail_(orderId_));
            return;
        }
        // The pages of the purchase (the product and its order sheet) are
        // done with: Back from the paid order leads to the orders, not to a
        // second order of the same product.
        const QString orderId = orderId_;
        const OrderDetailFactory detail = orderDetail_;
        QWidget* list = orderList_();
        navigator->popToHome();
        navigator->push(list);
        navigator->push(detail(orderId));
    });
}

} // namespace finance
