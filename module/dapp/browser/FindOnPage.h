#pragma once
// What the find-on-page bar asks of the page and shows, apart from its
// widgets: the search a tap or a submit starts, the outcome of the latest
// search and its count text. Each search has a serial; an answer to one that
// is no longer the latest (the user searched again or closed the bar) is
// dropped, so a slow page never shows an old count. UI thread only.
#include "veneer/WebSurface.h"

#include <QString>
#include <optional>

namespace browser {

class FindOnPage {
public:
    // Submitting the field finds all matches; the arrows go to the next or
    // the previous one.
    enum class Step { all, next, previous };
    struct Search {
        QString text;
        bool backward = false;
        int serial = 0;
    };

    // The search to run for the step with the field's text. An empty field
    // starts none for the arrows; submitted, it clears the matches (a search
    // for the empty text) and the count.
    std::optional<Search> start(Step step, const QString& fieldText);
    // Takes the page's answer to the search with this serial; false (and
    // nothing kept) when a later search or a clear came in between.
    bool answer(int serial, const veneer::WebSurface::FindResult& result);
    // Forgets the matches: the count text is empty again.
    void clear();

    // "" before any answer and after a clear; otherwise the active match and
    // how many there are, "2/5" ("0/0" when the text is not on the page).
    QString countText() const;
    const std::optional<veneer::WebSurface::FindResult>& result() const { return result_; }

private:
    int serial_ = 0;
    std::optional<veneer::WebSurface::FindResult> result_;
};

} // namespace browser
