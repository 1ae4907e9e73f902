#include "finance/DateRangeSelection.h"

#include <gtest/gtest.h>

using finance::DateRangeSelection;

namespace {
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}
int emptyLeading(const QList<QList<QDate>>& grid)
{
    int n = 0;
    while (!grid.first().at(n).isValid())
        ++n;
    return n;
}
} // namespace

TEST(DateRangeSelection, MonthGridStartsOnMonday)
{
    DateRangeSelection march(d(2025, 3, 1), d(2025, 3, 10), d(2025, 4, 14));
    const auto grid = march.monthGrid();
    EXPECT_EQ(march.displayMonth(), d(2025, 3, 1));
    EXPECT_EQ(emptyLeading(grid), 5);
    ASSERT_EQ(grid.size(), 6);
    EXPECT_EQ(grid.last().first(), d(2025, 3, 31));
    EXPECT_FALSE(grid.last().at(1).isValid());

    DateRangeSelection february(d(2021, 2, 1), d(2021, 2, 2), d(2021, 6, 1));
    EXPECT_EQ(emptyLeading(february.monthGrid()), 0);
    EXPECT_EQ(february.monthGrid().size(), 4);
}

TEST(DateRangeSelection, TwoTapsMakeARangeAndAThirdStartsAgain)
{
    DateRangeSelection s(std::nullopt, std::nullopt, d(2025, 3, 25));
    EXPECT_TRUE(s.startHighlighted());
    EXPECT_FALSE(s.canConfirm());
    EXPECT_EQ(DateRangeSelection::formatDate(s.start()), "--");

    s.tap(d(2025, 3, 20));
    EXPECT_TRUE(s.endHighlighted());
    EXPECT_FALSE(s.canConfirm());
    s.tap(d(2025, 3, 12));
    EXPECT_EQ(s.start(), d(2025, 3, 12));
    EXPECT_EQ(s.end(), d(2025, 3, 20));
    EXPECT_TRUE(s.canConfirm());
    EXPECT_TRUE(s.isInRange(d(2025, 3, 15)));
    EXPECT_FALSE(s.isInRange(d(2025, 3, 21)));

    s.tap(d(2025, 3, 5));
    EXPECT_EQ(DateRangeSelection::formatDate(s.end()), "--");
    EXPECT_FALSE(s.canConfirm());
    s.tap(d(2025, 3, 5)); // the same day again: a one-day range
    EXPECT_EQ(s.start(), s.end());
    EXPECT_TRUE(s.canConfirm());
    EXPECT_EQ(DateRangeSelection::formatDate(s.start()), "2025-03-05");

    s.reset();
    EXPECT_FALSE(s.start());
    EXPECT_FALSE(s.result());
}

TEST(DateRangeSelection, NoDayOrMonthAfterToday)
{
    DateRangeSelection s(std::nullopt, std::nullopt, d(2025, 3, 14));
    EXPECT_EQ(s.displayMonth(), d(2025, 3, 1));
    EXPECT_TRUE(s.isEnabled(d(2025, 3, 14)));
    EXPECT_FALSE(s.isEnabled(d(2025, 3, 15)));
    s.tap(d(2025, 3, 15));
    EXPECT_FALSE(s.start());
    EXPECT_FALSE(s.canGoNext());
    s.nextMonth();
    EXPECT_EQ(s.displayMonth(), d(2025, 3, 1));
    for (int i = 0; i < 3; ++i)
        s.previousMonth();
    EXPECT_EQ(s.displayMonth(), d(2024, 12, 1));
    EXPECT_TRUE(s.canGoNext());
    s.nextMonth();
    EXPECT_EQ(s.displayMonth(), d(2025, 1, 1));
}

TEST(DateRangeSelection, OpensOnTheGivenRangeAndRoundsTheBandAtWeekEdges)
{
    DateRangeSelection s(d(2025, 2, 25), d(2025, 3, 5), d(2025, 4, 14));
    EXPECT_EQ(s.displayMonth(), d(2025, 3, 1));
    EXPECT_FALSE(s.startHighlighted());
    EXPECT_FALSE(s.endHighlighted());
    EXPECT_TRUE(s.canConfirm());
    EXPECT_TRUE(s.bandRoundedLeft(d(2025, 2, 25))); // start
    EXPECT_TRUE(s.bandRoundedRight(d(2025, 3, 2))); // a Sunday
    EXPECT_TRUE(s.bandRoundedLeft(d(2025, 3, 3))); // a Monday
    EXPECT_TRUE(s.bandRoundedRight(d(2025, 2, 28))); // the month's last day
    EXPECT_TRUE(s.bandRoundedLeft(d(2025, 3, 1))); // the 1st
    EXPECT_FALSE(s.bandRoundedLeft(d(2025, 2, 26)));
    EXPECT_FALSE(s.bandRoundedRight(d(2025, 3, 4)));
    EXPECT_TRUE(s.isInRange(d(2025, 2, 28)));
}
