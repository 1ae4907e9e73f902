#include "FindOnPage.h"

namespace browser {

std::optional<FindOnPage::Search> FindOnPage::start(Step step, const QString& fieldText)
{
    if (fieldText.isEmpty()) {
        if (step != Step::all)
            return std::nullopt;
        clear();
        // Its answer is no count: the serial is none a search gets.
        return Search { QString(), false, -1 };
    }
    return Search { fieldText, step == Step::previous, ++serial_ };
}

bool FindOnPage::answer(int serial, const veneer::WebSurface::FindResult& result)
{
    if (serial != serial_)
        return false;
    result_ = result;
    return true;
}

void FindOnPage::clear()
{
    ++serial_;
    result_.reset();
}

QString FindOnPage::countText() const
{
    if (!result_)
        return QString();
    const int matches = qMax(0, result_->matches);
    // An active number outside the matches (a page that changed under the
    // search) shows as none rather than as "7/3".
    const int active = result_->active >= 1 && result_->active <= matches ? result_->active : 0;
    return QStringLiteral("%1/%2").arg(active).arg(matches);
}

} // namespace browser
