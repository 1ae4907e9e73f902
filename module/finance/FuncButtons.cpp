#include "finance/FuncButtons.h"

#include "finance/FinanceFunctions.h"
#include "kit/FinanceLook.h"
#include "shell/AppStrings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace finance {

FuncButtons::FuncButtons(std::function<void()> onBills, std::function<void()> onApply,
    std::function<void()> onCardTransfer, std::function<void()> onExchange, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("funcButtons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 6);
    spreadItems(row, QStringLiteral("funcButtons"),
        { { "bills", "assets/icons/ic_bills.png", "≡", std::move(onBills) },
            { "apply", "assets/icons/ic_apply.png", "▭", std::move(onApply) },
            { "cardTransfer", "assets/icons/ic_transfer.png", "⇄", std::move(onCardTransfer) },
            { "exchange", "assets/icons/ic_exchange.png", "↻", std::move(onExchange) } },
        Qt::white, 32, 65, labels_, this);
    retranslate();
}

void FuncButtons::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FuncButtons::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    const QStringList texts { s.bills(), s.apply(), s.cardTransfer(), s.exchange() };
    for (int i = 0; i < labels_.size(); ++i) {
        labels_[i]->setText(texts.value(i));
        fitText(labels_[i], 65, 13);
    }
}

} // namespace finance
