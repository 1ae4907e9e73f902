#include "finance/DateRangeSelection.h"

#include <QString>

namespace finance {

DateRangeSelection::DateRangeSelection(std::optional<QDate> initialStart, std::optional<QDate> initialEnd, QDate today)
    : start_(initialStart && initialStart->isValid() ? initialStart : std::nullopt)
    , end_(initialEnd && initialEnd->isValid() ? initialEnd : std::nullopt)
    , today_(today)
{
    // A pair the wrong way round would break the range rule; it is put in order.
    if (start_ && end_ && *start_ > *end_)
        std::swap(start_, end_);
    const QDate shown = end_ ? *end_ : today_;
    displayMonth_ = QDate(shown.year(), shown.month(), 1);
}

QList<QList<QDate>> DateRangeSelection::monthGrid() const
{
    QList<QDate> cells;
    for (int i = 1; i < displayMonth_.dayOfWeek(); ++i)
        cells.append(QDate());
    for (int day = 1; day <= displayMonth_.daysInMonth(); ++day)
        cells.append(QDate(displayMonth_.year(), displayMonth_.month(), day));
    while (cells.size() % 7 != 0)
        cells.append(QDate());
    QList<QList<QDate>> rows;
    for (qsizetype i = 0; i < cells.size(); i += 7)
        rows.append(cells.mid(i, 7));
    return rows;
}

bool DateRangeSelection::bandRoundedLeft(const QDate& day) const
{
    return isStart(day) || day.dayOfWeek() == 1 || day.day() == 1;
}

bool DateRangeSelection::bandRoundedRight(const QDate& day) const
{
    return isEnd(day) || day.dayOfWeek() == 7 || day.day() == day.daysInMonth();
}

void DateRangeSelection::tap(const QDate& day)
{
    if (!day.isValid() || !isEnabled(day))
        return;
    if (selectingEnd_ && start_) {
        if (day < *start_) {
            end_ = start_;
            start_ = day;
        } else {
            end_ = day;
        }
        selectingEnd_ = false;
        return;
    }
    start_ = day;
    end_.reset();
    selectingEnd_ = true;
}

void DateRangeSelection::reset()
{
    start_.reset();
    end_.reset();
    selectingEnd_ = false;
}

bool DateRangeSelection::canGoNext() const
{
    const QDate todayMonth(today_.year(), today_.month(), 1);
    return displayMonth_.addMonths(1) < todayMonth.addMonths(1);
}

void DateRangeSelection::nextMonth()
{
    if (canGoNext())
        displayMonth_ = displayMonth_.addMonths(1);
}

void DateRangeSelection::previousMonth()
{
    displayMonth_ = displayMonth_.addMonths(-1);
}

std::optional<DateRange> DateRangeSelection::result() const
{
    if (!canConfirm())
        return std::nullopt;
    return DateRange { *start_, *end_ };
}

QString DateRangeSelection::formatDate(const std::optional<QDate>& day)
{
    if (!day || !day->isValid())
        return QStringLiteral("--");
    return day->toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace finance
