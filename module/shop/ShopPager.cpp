#include "ShopPager.h"

#include "ShopCalls.h"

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
    settle(ticket, succeeded, succeeded && (isLastPage || count < kPageSize));
}

void ShopPager::finishShown(const Ticket& ticket, qint64 shown, qint64 total)
{
    if (current(ticket))
        endReached = false;
    settle(ticket, true, shown >= total);
}

void ShopPager::settle(const Ticket& ticket, bool succeeded, bool reachedEnd)
{
    if (!current(ticket))
        return;
    if (ticket.page == 1)
        firstPageFailed = !succeeded;
    if (succeeded) {
        if (reachedEnd)
            endReached = true;
    } else if (!ticket.refresh && pageNumber == ticket.page) {
        --pageNumber;
    }
    loading = false;
    loadingMore = false;
}

std::optional<QJsonObject> ShopPager::pageData(const shellapi::ApiReply& reply)
{
    const std::optional<QJsonValue> data = shopData(reply);
    if (!data)
        return std::nullopt;
    return data->toObject();
}

void ShopPager::finishPage(const Ticket& ticket, const QJsonObject& data, int count)
{
    const QJsonValue last = data.value(QStringLiteral("isLastPage"));
    finish(ticket, true, count, last.isBool() && last.toBool());
}

} // namespace shop
