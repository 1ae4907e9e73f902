#pragma once
// What the orders list knows and decides, without widgets: the tab (and the
// payment status it asks for), the paging, the shown orders, how a reply is
// taken in and how an order becomes a card. Main thread only.
#include "Order.h"
#include "OrderCardModel.h"
#include "ShopPager.h"
#include "api/ApiReply.h"

#include <QList>
#include <optional>

namespace shop {

class OrdersList {
public:
    struct Tab {
        QString label;
        std::optional<int> status; // the order status sent; none for all
    };
    static const QList<Tab>& tabs();

    int tab = 0;
    ShopPager pager;
    QList<Order> orders;

    std::optional<int> status() const { return tabs().at(tab).status; }
    // A reply that answered the order-id search with no order: the same text
    // is then tried as a buyer order id.
    static bool tryAsBuyerOrderId(const QString& search, const shellapi::ApiReply& reply);
    // Takes in the answer to `ticket`: the orders of a good reply (all of them,
    // or none when one does not convert), replacing on a refresh, appended
    // otherwise. Returns how many came; none for a refused or failed load (the
    // shown orders stay) or an answer of an older round (dropped).
    std::optional<int> apply(
        const ShopPager::Ticket& ticket, const shellapi::ApiReply& reply, QString* failure = nullptr);
    static OrderCard cardOf(const Order& order);
};

} // namespace shop
