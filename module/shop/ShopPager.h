#pragma once
// The paging state the shop's order lists share: the page number, the
// loading, loading-more and end-reached flags. A refresh (tab, search, pull)
// starts a new round: answers of an older round are dropped, so a slow reply
// never replaces what a newer request showed. A next page that fails gives
// its page number back, so scrolling asks for that page again rather than
// skipping it.
#include "api/ApiReply.h"

#include <optional>

namespace shop {

class ShopPager {
public:
    static constexpr int kPageSize = 30;

    struct Ticket {
        int round = 0;
        int page = 1;
        bool refresh = false;
    };

    int pageNumber = 1;
    bool loading = true;
    bool loadingMore = false;
    bool endReached = false;
    // The last load of page 1 failed or was refused: a list that is empty
    // then says the load failed, not that there is nothing.
    bool firstPageFailed = false;

    // A load of the current page; with refresh, page 1 of a new round.
    Ticket begin(bool refresh);
    // The next page, when no next page is loading and the end is not reached.
    bool startLoadMore();
    // Whether the answer to `ticket` still counts (its round is the current one).
    bool current(const Ticket& ticket) const { return ticket.round == round_; }
    // The "data" object of a page reply that came through with "code" 0 and
    // "data" not null; none for any other (a failed load).
    static std::optional<QJsonObject> pageData(const shellapi::ApiReply& reply);
    // Ends the load of a good page of `count` entries: the end is reached on
    // "isLastPage" or a short page.
    void finishPage(const Ticket& ticket, const QJsonObject& data, int count);
    // Ends the load: `count` entries came, or none for a failure.
    void finish(const Ticket& ticket, bool succeeded, int count = 0, bool isLastPage = false);
    // Ends the good load of a list whose replies name the total: the end is
    // reached once the `shown` entries cover it, whatever the page size.
    void finishShown(const Ticket& ticket, qint64 shown, qint64 total);

private:
    void settle(const Ticket& ticket, bool succeeded, bool reachedEnd);

    int round_ = 0;
};

} // namespace shop
