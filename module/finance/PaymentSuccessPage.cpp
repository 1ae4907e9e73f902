#include "PaymentSuccessPage.h"

#include "kit/CustomPop.h"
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
    setStyleSheet(QStringLiteral("#paymentSuccess { background: white; }"));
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
    close->setStyleSheet(QStringLiteral("font-size: 18px; color: #111827; border: none;"));
    barRow->addWidget(close);
    barRow->addWidget(centred(QStringLiteral("paymentSuccess.title"), QStringLiteral("支付结果"),
                          QStringLiteral("font-size: 17px; font-weight: 600; color: #111827;"), bar),
        1);
    barRow->addSpacing(40);
    column->addWidget(bar);

    column->addStretch(1);
    column->addWidget(
        centred(QStringLiteral("paymentSuccess.icon"), QStringLiteral("✓"),
            QStringLiteral("background: #10B981; color: white; border-radius: 40px; font-size: 40px; min-width: 80px; "
                           "max-width: 80px; min-height: 80px; max-height: 80px;"),
            this),
        0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(centred(QStringLiteral("paymentSuccess.headline"), QStringLiteral("支付成功"),
        QStringLiteral("font-size: 22px; font-weight: bold; color: #111827;"), this));
    column->addSpacing(8);
    column->addWidget(centred(QStringLiteral("paymentSuccess.orderId"), QStringLiteral("订单号：") + orderId_,
        QStringLiteral("font-size: 14px; color: #6B7280;"), this));
    column->addSpacing(32);
    auto* view = new QPushButton(QStringLiteral("查看订单"), this);
    view->setObjectName(QStringLiteral("paymentSuccess.viewOrder"));
    view->setStyleSheet(
        QStringLiteral("background: #3B82F6; color: white; border-radius: 10px; padding: 12px 48px; font-size: 16px;"));
    column->addWidget(view, 0, Qt::AlignHCenter);
    auto* home = new QPushButton(QStringLiteral("返回首页"), this);
    home->setObjectName(QStringLiteral("paymentSuccess.home"));
    home->setFlat(true);
    home->setStyleSheet(QStringLiteral("color: #3B82F6; font-size: 15px; border: none; padding: 10px;"));
    column->addWidget(home, 0, Qt::AlignHCenter);
    column->addStretch(2);

    const auto goHome = [this] {
        if (shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this))
            navigator->popToHome();
    };
    connect(close, &QPushButton::clicked, this, goHome);
    connect(home, &QPushButton::clicked, this, goHome);
    connect(view, &QPushButton::clicked, this, [this] {
        if (shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this))
            navigator->replace(this, orderDetail_(orderId_));
    });
}

} // namespace finance
