#pragma once
// The date-range sheet of the statements: a month calendar on which the user
// taps the first and the last day of a range that ends no later than today.
// The page that opens it gives its accent pair (blue for the fiat statement,
// purple for the KWO one). The decisions are DateRangeSelection's; this draws
// them and forwards taps. Named "dateRange.<part>".
#include "finance/DateRangeSelection.h"

#include <QColor>
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace finance {

struct DateRangeAccent {
    QColor accent;
    QColor endHighlight;
    static DateRangeAccent blue();
    static DateRangeAccent purple();
};

class DateRangeGrid;

class DateRangeSheet : public QWidget {
public:
    DateRangeSheet(std::optional<QDate> initialStart, std::optional<QDate> initialEnd, QDate today,
        DateRangeAccent accent, std::function<void(std::optional<DateRange>)> onClose, QWidget* parent = nullptr);

    const DateRangeSelection& selection() const { return selection_; }
    // Taps a day cell as a finger would.
    void tapDay(const QDate& day);
    QRect dayRect(const QDate& day) const;

    // Opens the sheet over the root navigator of `context`'s engine and yields
    // the confirmed range, or none when it was closed otherwise.
    static QCoro::Task<std::optional<DateRange>> show(QWidget* context, std::optional<QDate> initialStart,
        std::optional<QDate> initialEnd, QDate today, DateRangeAccent accent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void retranslate();

    DateRangeSelection selection_;
    DateRangeAccent accent_;
    std::function<void(std::optional<DateRange>)> onClose_;
    QLabel* title_;
    QPushButton* reset_;
    QWidget* startBox_;
    QWidget* endBox_;
    QLabel* startLabel_;
    QLabel* endLabel_;
    QLabel* startValue_;
    QLabel* endValue_;
    QLabel* arrow_;
    QPushButton* previous_;
    QPushButton* next_;
    QLabel* month_;
    QList<QLabel*> weekdays_;
    DateRangeGrid* grid_;
    QPushButton* cancel_;
    QPushButton* confirm_;
};

} // namespace finance
