#include "MultiSelection.h"

namespace browser {

MultiSelection::MultiSelection(const QStringList& initial)
{
    for (const QString& value : initial)
        setChecked(value, true);
}

void MultiSelection::setChecked(const QString& value, bool checked)
{
    if (!checked)
        values_.removeAll(value);
    else if (!values_.contains(value))
        values_.append(value);
}

} // namespace browser
