#include "ShopPager.h"

namespace shop {

ShopPager::Ticket ShopPager::begin(bool refresh)
{
    if (refresh) {
        ++round_;
        pageNumber = 1;
        endReached = false;
        loading = true;
    }
    return { round_, pageNumber, refresh };
}

bool ShopPager::startLoadMore()
{
    if (loadingMore || endReached)
        return false;
    loadingMore = true;
    ++pageNumber;
    return true;
}

void ShopPager::finish(const Ticket& ticket, bool succeeded, int count, bool isLastPage)
{
    if (!current(ticket))
        return;
    if (succeeded) {
        if (isLastPage || count < kPageSize)
            endReached = true;
    } else if (!ticket.refresh && pageNumber == ticket.page) {
        --pageNumber;
    }
    loading = false;
    loadingMore = false;
}

} // namespace shop
