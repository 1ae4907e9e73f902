#pragma once
// The decisions of the date-range sheet: the shown month and its grid, the
// two-tap range rule, the month limits and what each box and button shows.
// Days are local calendar dates; no day after `today` can be chosen and no
// month after today's month shown. Plain values, no widgets.
#include <QDate>
#include <QList>
#include <optional>

namespace finance {

struct DateRange {
    QDate start;
    QDate end;
};

class DateRangeSelection {
public:
    DateRangeSelection(std::optional<QDate> initialStart, std::optional<QDate> initialEnd, QDate today);

    // The month grid: rows of seven cells, Monday first; an empty cell is a null date.
    QList<QList<QDate>> monthGrid() const;
    QDate displayMonth() const { return displayMonth_; }

    bool isEnabled(const QDate& day) const { return day <= today_; }
    bool isStart(const QDate& day) const { return start_ && *start_ == day; }
    bool isEnd(const QDate& day) const { return end_ && *end_ == day; }
    bool isInRange(const QDate& day) const { return start_ && end_ && day >= *start_ && day <= *end_; }
    // The band behind a range is rounded at its start, on Mondays and on the 1st; and
    // at its end, on Sundays and on the month's last day.
    bool bandRoundedLeft(const QDate& day) const;
    bool bandRoundedRight(const QDate& day) const;

    // A tap on a day; taps on days after today change nothing.
    void tap(const QDate& day);
    void reset();
    bool canGoNext() const;
    void nextMonth();
    void previousMonth();

    std::optional<QDate> start() const { return start_; }
    std::optional<QDate> end() const { return end_; }
    bool startHighlighted() const { return !selectingEnd_ && !end_; }
    bool endHighlighted() const { return selectingEnd_ && start_; }
    bool canConfirm() const { return start_ && end_; }
    // The chosen range, when Confirm is possible.
    std::optional<DateRange> result() const;

    // 2025-03-08; "--" for none.
    static QString formatDate(const std::optional<QDate>& day);

private:
    std::optional<QDate> start_;
    std::optional<QDate> end_;
    bool selectingEnd_ = false;
    QDate displayMonth_;
    QDate today_;
};

} // namespace finance
