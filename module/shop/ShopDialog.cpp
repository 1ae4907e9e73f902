#include "ShopDialog.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shop {

QCoro::Task<QVariant> confirmDialog(
    QWidget* context, QString title, QString content, QString cancelText, QString confirmText)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("shopDialog"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#shopDialog { background: white; border-radius: 14px; }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 22, 20, 16);
    column->setSpacing(12);
    QLabel* heading = finance::textLabel(title, QColor(0x22, 0x22, 0x22), 17, 600, card);
    heading->setObjectName(QStringLiteral("shopDialog.title"));
    heading->setAlignment(Qt::AlignCenter);
    QLabel* question = finance::textLabel(content, QColor(0x66, 0x66, 0x66), 14, 400, card);
    question->setObjectName(QStringLiteral("shopDialog.content"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(question);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(cancelText, card);
    cancel->setObjectName(QStringLiteral("shopDialog.cancel"));
    cancel->setFixedHeight(40);
    cancel->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: #666666; border: none; font-size: 15px; }"));
    auto* confirm = new QPushButton(confirmText, card);
    confirm->setObjectName(QStringLiteral("shopDialog.confirm"));
    confirm->setFixedHeight(40);
    confirm->setStyleSheet(QStringLiteral(
        "QPushButton { background: transparent; color: #E53935; border: none; font-size: 15px; font-weight: 600; }"));
    QObject::connect(cancel, &QPushButton::clicked, card, [card] { kit::CustomPop::pop(card, false); });
    QObject::connect(confirm, &QPushButton::clicked, card, [card] { kit::CustomPop::pop(card, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    co_return co_await kit::presentOverlay(kit::CustomPop::nearestNavigator(context), card, false, 0);
}

} // namespace shop
