#include "finance/KwoAccountPage.h"

#include "finance/FinanceAmount.h"
#include "finance/FinanceCalls.h"
#include "finance/FinanceRoutes.h"
#include "finance/KwoBillsPage.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPointer>
#include <QVBoxLayout>

namespace finance {

KwoAccountPage::KwoAccountPage(QWidget* parent)
    : AccountPageFrame(QStringLiteral("KwoAccountPage"), { look::kDeepPurple, look::kLightPurple }, parent)
{
    setActionRow(comingSoonActions(QStringLiteral("KWO"), this));
    showContent();
    start();
}

AccountPageFrame::Texts KwoAccountPage::texts() const
{
    return { shell::S().text(QStringLiteral("finance.account.kwoTitle")),
        shell::S().text(QStringLiteral("finance.account.available")), QStringLiteral("KWO"),
        shell::S().text(QStringLiteral("finance.account.loadFailed")),
        shell::S().text(QStringLiteral("finance.account.networkError")),
        shell::S().text(QStringLiteral("finance.account.retry")) };
}

void KwoAccountPage::apply(const QJsonObject& data)
{
    setHeadline(FinanceAmount::format(JsonRead::text(
        data.value(QStringLiteral("kwo_amount")), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
            .value_or(QStringLiteral("0"))));
}

QCoro::Task<void> KwoAccountPage::afterLoad()
{
    QPointer<KwoAccountPage> self(this);
    const shellapi::ApiReply reply
        = co_await financeCall(engine_, [](shellapi::TolvanaApiService& api) { return api.getKwoHistory(1, 5); });
    if (!self)
        co_return;
    // text-check: allow (a log line)
    const std::optional<QList<StatementRow>> rows = recordsOf(reply, QStringLiteral("加载 KWO 交易记录失败: "));
    if (!rows)
        co_return;
    records_ = *rows;
    showContent();
}

void KwoAccountPage::showContent()
{
    clearContent();
    auto* entry = new GradientBox({ palette::white }, 16, this);
    entry->setObjectName(QStringLiteral("account.statementEntry"));
    auto* entryRow = new QHBoxLayout(entry);
    entryRow->setContentsMargins(14, 14, 14, 14);
    entryRow->addWidget(
        tintedBox(textLabel(QStringLiteral("🧾"), look::kPurple, 20, 400), palette::indigo95, 44, 12, entry));
    auto* texts = new QVBoxLayout;
    texts->addWidget(
        textLabel(shell::S().text(QStringLiteral("finance.account.records")), look::kNearBlack, 16, 600, entry));
    texts->addWidget(
        textLabel(shell::S().text(QStringLiteral("finance.account.kwoRecordsHint")), look::kGrey, 12, 400, entry));
    entryRow->addLayout(texts, 1);
    entryRow->addWidget(textLabel(QStringLiteral("›"), look::kGrey, 22, 400, entry));
    onTap(entry, [this] {
        QWidget* page = engine_.run([] { return static_cast<QWidget*>(new KwoBillsPage()); });
        pushPage(this, page);
    });
    content()->addWidget(entry);

    if (!records_.isEmpty()) {
        QLabel* heading
            = textLabel(shell::S().text(QStringLiteral("finance.account.recent")), look::kNearBlack, 16, 600, this);
        heading->setObjectName(QStringLiteral("account.recentHeading"));
        content()->addWidget(heading);
        addRecordRows(content(), records_, this);
    }
    content()->addStretch();
}

} // namespace finance
