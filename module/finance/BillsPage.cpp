#include "finance/BillsPage.h"

#include "kit/FinanceLook.h"
#include "kit/Palette.h"

namespace finance {

StatementVariant BillsPage::variant()
{
    StatementVariant v;
    v.pageName = QStringLiteral("BillsPage");
    v.headerGradient = { look::kDarkBlue, look::kLightBlue };
    v.accent = look::kBlue;
    v.pageBackground = look::kPageBlue;
    v.tagBackground = palette::blue97;
    v.sheetAccent = DateRangeAccent::blue();
    v.kwoChip = true;
    // text-check: allow (log text)
    v.channelsFailedLog = QStringLiteral("加载账单渠道类型失败: ");
    v.rows = [](shellapi::TolvanaApiService& api, const StatementRequest& r) {
        return api.getCashHistory(r.page, r.channel ? QString::number(*r.channel) : QString(), r.beginDate, r.endDate);
    };
    v.channels = [](shellapi::TolvanaApiService& api) { return api.getCashHistoryChannels(); };
    return v;
}

BillsPage::BillsPage(QWidget* parent)
    : StatementPage(variant(), parent)
{
}

} // namespace finance
