#include "finance/UsdtAccountPage.h"

#include "finance/FinanceAmount.h"
#include "finance/FinanceCalls.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace finance {

UsdtAccountPage::UsdtAccountPage(QWidget* parent)
    : AccountPageFrame(QStringLiteral("UsdtAccountPage"), { palette::emerald24, look::kGreen }, parent)
{
    setActionRow(comingSoonActions(QStringLiteral("USDT"), this));
    showRecords();
    start();
}

QCoro::Task<void> UsdtAccountPage::afterLoad()
{
    QPointer<UsdtAccountPage> self(this);
    // The account statement holds fiat and USDT movements; this page lists
    // the newest USDT ones, as the bills do.
    const shellapi::ApiReply reply
        = co_await financeCall(engine_, [](shellapi::TolvanaApiService& api) { return api.getCashHistory(1); });
    if (!self)
        co_return;
    // text-check: allow (a log line)
    const std::optional<QList<StatementRow>> rows = recordsOf(reply, QStringLiteral("加载 USDT 交易记录失败: "));
    if (!rows) {
        if (recordsState_ != Records::read) {
            recordsState_ = Records::failed;
            showRecords();
        }
        co_return;
    }
    recordsState_ = Records::read;
    constexpr int kRecent = 5;
    records_.clear();
    for (const StatementRow& row : *rows) {
        if (row.cashtype.compare(QLatin1String("USDT"), Qt::CaseInsensitive) == 0 && records_.size() < kRecent)
            records_.append(row);
    }
    showRecords();
}

void UsdtAccountPage::showRecords()
{
    clearContent();
    content()->addWidget(
        textLabel(shell::S().text(QStringLiteral("finance.account.records")), look::kNearBlack, 16, 600, this));
    if (recordsState_ == Records::failed)
        content()->addWidget(kit::failedLoadView(this, [this] { afterLoad(); }));
    else if (records_.isEmpty() && recordsState_ == Records::read)
        content()->addWidget(emptyRecordsCard(this));
    else
        addRecordRows(content(), records_, this);
    content()->addStretch();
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
