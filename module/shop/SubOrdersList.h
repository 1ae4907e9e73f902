#pragma once
// What the sub-orders view knows and decides, without widgets: the delivery
// tab, the chosen search field, the paging and the shown entries (the
// server's objects as they came), the query of a load and the card of an
// entry. Main thread only.
#include "OrderCardModel.h"
#include "ShopPager.h"
#include "api/ApiReply.h"
#include "api/ApiService.h"

#include <QJsonObject>
#include <QList>

namespace shop {

class SubOrdersList {
public:
    int tab = 0;
    QString searchKey = QStringLiteral("productName");
    ShopPager pager;
    QList<QJsonObject> entries;

    // The tab's delivery state and, when the trimmed text is not empty, the
    // chosen field set to it (only ever one search field).
    shellapi::ApiService::SubOrderFilter filter(const QString& searchText) const;
    // Takes in the answer to `ticket` (see OrdersList::apply); elements of the
    // list that are not objects are skipped.
    std::optional<int> apply(const ShopPager::Ticket& ticket, const shellapi::ApiReply& reply);
    static OrderCard cardOf(const QJsonObject& entry);
};

} // namespace shop
