#include "finance/StatementState.h"

#include "api/ApiReply.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace finance;

namespace {

QJsonArray rows(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject { { "amount", i }, { "outorin", 1 }, { "describe", QString("row %1").arg(i) } });
    return out;
}

StatementOutcome page(int n)
{
    return StatementOutcome::of(shellapi::ApiReply::success(200, QJsonObject { { "code", 200 }, { "data", rows(n) } }));
}

} // namespace

TEST(StatementState, PagesOfTwentyAndTheMoreFlag)
{
    StatementState s;
    s.startFullLoad();
    auto first = s.startFirstPage();
    EXPECT_EQ(first.page, 1);
    ASSERT_TRUE(s.finishFirstPage(first, page(20)));
    EXPECT_TRUE(s.more());
    EXPECT_FALSE(s.loading());
    EXPECT_TRUE(s.wantsMore(950, 1000));
    EXPECT_FALSE(s.wantsMore(899, 1000));

    auto next = s.startNextPage();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->page, 2);
    EXPECT_FALSE(s.startNextPage()); // never two at once
    // A failed next page changes nothing; the same page is asked for again.
    s.finishNextPage(*next, StatementOutcome::of(shellapi::ApiReply::failure(0, "offline")));
    EXPECT_EQ(s.rows().size(), 20);
    EXPECT_TRUE(s.more());
    EXPECT_FALSE(s.error());
    next = s.startNextPage();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->page, 2);
    s.finishNextPage(*next, page(0));
    EXPECT_FALSE(s.more());
    EXPECT_EQ(s.rows().size(), 20);
    EXPECT_FALSE(s.startNextPage());

    StatementState seven;
    auto r = seven.startFirstPage();
    seven.finishFirstPage(r, page(7));
    EXPECT_FALSE(seven.more());
    EXPECT_FALSE(seven.wantsMore(1000, 1000));
}

TEST(StatementState, FailuresKeepRowsAndSayWhy)
{
    const struct {
        shellapi::ApiReply reply;
        const char* error;
    } cases[] = {
        { shellapi::ApiReply::success(200, QJsonObject { { "code", 500 }, { "msg", "维护中" } }), "维护中" },
        { shellapi::ApiReply::success(200, QJsonObject { { "code", 500 } }), "加载失败" },
        { shellapi::ApiReply::success(200, QJsonObject { { "code", 200 } }), "加载失败" },
        { shellapi::ApiReply::failure(0, "Connection refused"), "网络错误: Connection refused" },
    };
    for (const auto& c : cases) {
        StatementState s;
        auto r = s.startFirstPage();
        s.finishFirstPage(r, page(3));
        s.refresh();
        EXPECT_TRUE(s.rows().isEmpty());
        r = s.startFirstPage();
        s.finishFirstPage(r, StatementOutcome::of(c.reply));
        EXPECT_EQ(s.error().value_or(""), QString::fromUtf8(c.error));
        EXPECT_FALSE(s.loading());
    }
}

TEST(StatementState, AReplyOfASupersededFilterIsDropped)
{
    StatementState s;
    auto old = s.startFirstPage();
    s.setPreset(StatementState::today, QDateTime(QDate(2025, 3, 14), QTime(9, 0)));
    s.refresh();
    auto current = s.startFirstPage();
    EXPECT_EQ(current.beginDate, "2025-03-14");
    EXPECT_FALSE(s.finishFirstPage(old, page(20)));
    EXPECT_TRUE(s.loading());
    EXPECT_TRUE(s.rows().isEmpty());
    EXPECT_TRUE(s.finishFirstPage(current, page(2)));
    EXPECT_EQ(s.rows().size(), 2);
}

TEST(StatementState, TimePresetsAndCustomRanges)
{
    StatementState s;
    const QDateTime now(QDate(2025, 3, 14), QTime(10, 30));
    s.setPreset(StatementState::last7Days, now);
    EXPECT_EQ(s.beginDate(), "2025-03-08");
    EXPECT_EQ(s.endDate(), "2025-03-14");
    EXPECT_EQ(s.beginAsDate(), QDate(2025, 3, 8));
    s.setPreset(StatementState::last30Days, now);
    EXPECT_EQ(s.beginDate(), "2025-02-13");
    s.setPreset(StatementState::all, now);
    EXPECT_TRUE(s.beginDate().isEmpty());
    EXPECT_FALSE(s.beginAsDate());
    EXPECT_TRUE(s.customChipText().isEmpty());

    EXPECT_TRUE(s.setCustomRange(QDate(2025, 3, 1), QDate(2025, 3, 10), QDate(2025, 3, 14)));
    EXPECT_EQ(s.timeIndex(), StatementState::custom);
    EXPECT_EQ(s.customChipText(), "03-01 ~ 03-10");
    auto r = s.startFirstPage();
    EXPECT_EQ(r.beginDate, "2025-03-01");
    EXPECT_EQ(r.endDate, "2025-03-10");

    // Ranges that are not ones leave the filter as it was.
    EXPECT_FALSE(s.setCustomRange(QDate(2025, 3, 10), QDate(2025, 3, 1), QDate(2025, 3, 14)));
    EXPECT_FALSE(s.setCustomRange(QDate(2025, 3, 10), QDate(2025, 3, 15), QDate(2025, 3, 14)));
    EXPECT_FALSE(s.setCustomRange(QDate(), QDate(2025, 3, 1), QDate(2025, 3, 14)));
    EXPECT_EQ(s.customChipText(), "03-01 ~ 03-10");
}

TEST(StatementState, RowsAndTypeOptionsFromReplies)
{
    const auto row = [](const char* json) { return StatementRow::fromJson(QJsonDocument::fromJson(json).object()); };
    auto in = row(R"({"outorin": 1, "amount": 12.5, "create_time": "2025-03-14 09:30:12", "cashtype": "HKD"})");
    EXPECT_EQ(in.signedAmount(), "+12.5");
    EXPECT_EQ(in.time, "03-14 09:30");
    EXPECT_EQ(in.cashtype, "HKD");
    auto out = row(R"({"outorin": 2, "describe": "", "create_time": "2025-03-14"})");
    EXPECT_EQ(out.signedAmount(), "-0");
    EXPECT_TRUE(out.describe.isEmpty());
    EXPECT_EQ(out.time, "2025-03-14");
    EXPECT_EQ(out.cashtype, "USDT");
    EXPECT_FALSE(row(R"({"outorin": "1", "amount": "3"})").income);

    StatementState s;
    s.finishChannels(StatementOutcome::of(shellapi::ApiReply::failure(0, "x")), "All");
    EXPECT_TRUE(s.channelOptions().isEmpty());
    EXPECT_FALSE(s.channelLoading());
    s.finishChannels(
        StatementOutcome::of(shellapi::ApiReply::success(200,
            QJsonDocument::fromJson(
                R"({"code": 200, "data": [{"label": "全部"}, {"value": null, "label": "All"}, {"value": 3, "label": "充值"}, {"value": 4}]})")
                .object())),
        "All");
    ASSERT_EQ(s.channelOptions().size(), 3) << "the server's own options for no channel are our All";
    EXPECT_FALSE(s.channelOptions()[0].value);
    EXPECT_EQ(s.channelOptions()[0].label, "All");
    EXPECT_EQ(s.channelOptions()[1].value, 3);
    EXPECT_EQ(s.channelOptions()[2].label, "");
}
