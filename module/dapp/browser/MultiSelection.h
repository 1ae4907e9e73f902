#pragma once
// The multi-select dialog's selected values apart from its widgets: an
// insertion-ordered set that starts with the values selected before, in
// their order, and takes each newly ticked value at its end. UI thread only.
#include <QStringList>

namespace browser {

class MultiSelection {
public:
    // The values selected before (repeats kept once).
    explicit MultiSelection(const QStringList& initial = {});
    // A tick box set to a definite state: ticked adds the value at the end
    // unless it is there; cleared removes it.
    void setChecked(const QString& value, bool checked);
    bool contains(const QString& value) const { return values_.contains(value); }
    // What "OK" gives, in the set's order.
    const QStringList& values() const { return values_; }

private:
    QStringList values_;
};

} // namespace browser
