#include "finance/UsdtAccountPage.h"

#include "finance/FinanceAmount.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace finance {

UsdtAccountPage::UsdtAccountPage(QWidget* parent)
    : AccountPageFrame(QStringLiteral("UsdtAccountPage"), { palette::emerald24, look::kGreen }, parent)
{
    setActionRow(comingSoonActions(QStringLiteral("USDT"), this));
    content()->addWidget(
        textLabel(shell::S().text(QStringLiteral("finance.account.records")), look::kNearBlack, 16, 600, this));
    content()->addWidget(emptyRecordsCard(this));
    content()->addStretch();
    start();
}

AccountPageFrame::Texts UsdtAccountPage::texts() const
{
    return { shell::S().text(QStringLiteral("finance.account.usdtTitle")),
        shell::S().text(QStringLiteral("finance.account.available")), QStringLiteral("USDT"),
        shell::S().text(QStringLiteral("finance.account.loadFailed")),
        shell::S().text(QStringLiteral("finance.account.networkError")),
        shell::S().text(QStringLiteral("finance.account.retry")) };
}

void UsdtAccountPage::apply(const QJsonObject& data)
{
    setHeadline(FinanceAmount::format(JsonRead::text(
        data.value(QStringLiteral("usdt_amount")), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
            .value_or(QStringLiteral("0"))));
}

QWidget* emptyRecordsCard(QWidget* parent)
{
    auto* card = new GradientBox({ palette::white }, 16, parent);
    card->setObjectName(QStringLiteral("account.emptyRecords"));
    card->setMinimumHeight(120);
    auto* column = new QVBoxLayout(card);
    column->addWidget(textLabel(QStringLiteral("🧾"), look::kDisabled, 32, 400, card), 0, Qt::AlignCenter);
    column->addWidget(
        textLabel(shell::S().text(QStringLiteral("finance.account.noRecords")), look::kGrey, 14, 400, card), 0,
        Qt::AlignCenter);
    return card;
}

} // namespace finance
