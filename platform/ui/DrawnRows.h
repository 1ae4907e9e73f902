#pragma once
// A list delegate that paints whole rows, with no widget per row, says what a
// person reads in a row and where the parts a finger can aim at sit in it
// (buttons drawn inside the row), each under a name. The UI-testing service
// reads and taps such rows by these names, as it does named widgets.
#include <QList>
#include <QRect>
#include <QString>
#include <utility>

class QModelIndex;

class DrawnRows {
public:
    using Part = std::pair<QString, QRect>;

    virtual ~DrawnRows() = default;

    // The row's texts as shown, in reading order (lines joined by '\n').
    virtual QString rowText(const QModelIndex& index) const = 0;
    // The named parts of the row when it is drawn at rowRect, in the view's
    // viewport coordinates; empty when the row has none.
    virtual QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const = 0;
};
