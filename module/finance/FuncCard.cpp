#include "finance/FuncCard.h"

#include "finance/FinanceFunctions.h"
#include "kit/FinanceLook.h"
#include "shell/AppStrings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace finance {

FuncCard::FuncCard(
    std::function<void()> onReceive, std::function<void()> onTransfer, std::function<void()> onScan, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("funcCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 0, 16, 0);
    auto* card = new GradientBox({ Qt::white }, 18, this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 14, 8, 12);
    spreadItems(row, QStringLiteral("funcCard"),
        { { "receive", "assets/icons/ic_receive.png", "↓", std::move(onReceive) },
            { "transfer", "assets/icons/ic_transfer_func.png", "↑", std::move(onTransfer) },
            { "scan", "assets/icons/ic_scan.png", "◎", std::move(onScan) } },
        look::kDarkBlue, 52, 80, labels_, card);
    outer->addWidget(card);
    retranslate();
}

void FuncCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FuncCard::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    const QStringList texts { s.receive(), s.transfer(), s.scan() };
    for (int i = 0; i < labels_.size(); ++i)
        labels_[i]->setText(texts.value(i));
}

} // namespace finance
