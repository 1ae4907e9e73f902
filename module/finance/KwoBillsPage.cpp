#include "finance/KwoBillsPage.h"

#include "kit/FinanceLook.h"
#include "shell/AppStrings.h"

namespace finance {

StatementVariant KwoBillsPage::variant()
{
    StatementVariant v;
    v.pageName = QStringLiteral("KwoBillsPage");
    v.headerGradient = { look::kDeepPurple, look::kLightPurple };
    v.accent = look::kPurple;
    v.pageBackground = look::kPalePurple;
    v.tagBackground = look::kPalePurple;
    v.sheetAccent = DateRangeAccent::purple();
    v.fixedTitle = shell::S().text(QStringLiteral("finance.statement.kwoTitle"));
    v.fixedTag = QStringLiteral("KWO");
    // text-check: allow (log text)
    v.channelsFailedLog = QStringLiteral("加载 KWO 渠道类型失败: ");
    v.rows = [](shellapi::TolvanaApiService& api, const StatementRequest& r) {
        return api.getKwoHistory(r.page, StatementState::kPageSize, r.channel ? QString::number(*r.channel) : QString(),
            r.beginDate, r.endDate);
    };
    v.channels = [](shellapi::TolvanaApiService& api) { return api.getKwoHistoryChannels(); };
    return v;
}

KwoBillsPage::KwoBillsPage(QWidget* parent)
    : StatementPage(variant(), parent)
{
}

} // namespace finance
