#include "finance/UsdtAccountPage.h"

#include "finance/FinanceAmount.h"
#include "kit/FinanceLook.h"
#include "os/JsonRead.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace finance {

UsdtAccountPage::UsdtAccountPage(QWidget* parent)
    : AccountPageFrame(QStringLiteral("UsdtAccountPage"), { QColor(0x04, 0x78, 0x57), look::kGreen }, parent)
{
    setActionRow(comingSoonActions(QStringLiteral("USDT"), this));
    content()->addWidget(textLabel(QStringLiteral("交易记录"), look::kNearBlack, 16, 600, this));
    content()->addWidget(emptyRecordsCard(this));
    content()->addStretch();
    start();
}

AccountPageFrame::Texts UsdtAccountPage::texts() const
{
    return { QStringLiteral("USDT账户"), QStringLiteral("可用余额"), QStringLiteral("USDT"), QStringLiteral("加载失败"),
        QStringLiteral("网络错误: "), QStringLiteral("重试") };
}

void UsdtAccountPage::apply(const QJsonObject& data)
{
    setHeadline(FinanceAmount::format(JsonRead::text(
        data.value(QStringLiteral("usdt_amount")), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
            .value_or(QStringLiteral("0"))));
}

QWidget* emptyRecordsCard(QWidget* parent)
{
    auto* card = new GradientBox({ Qt::white }, 16, parent);
    card->setObjectName(QStringLiteral("account.emptyRecords"));
    card->setMinimumHeight(120);
    auto* column = new QVBoxLayout(card);
    column->addWidget(textLabel(QStringLiteral("🧾"), look::kDisabled, 32, 400, card), 0, Qt::AlignCenter);
    column->addWidget(textLabel(QStringLiteral("暂无交易记录"), look::kGrey, 14, 400, card), 0, Qt::AlignCenter);
    return card;
}

} // namespace finance
