#pragma once
// The shop's order vocabulary, read from data/order-states.json: the status
// text and colour of an order row, the order detail's state table (header
// icon, colour, bottom bar), the sub-order tabs, search fields and chip
// colours, and the after-sale application types. Its texts are keys of the
// app's texts (the shop shows them in Chinese in every language).
#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace shop {

struct OrderStates {
    struct ListState {
        QString text;
        QString color; // "#RRGGBB"
    };
    enum class Bar { none, apply, cancel };
    struct DetailState {
        QString text;
        QString icon; // truckOutlined, truck, checkCircle, cancel, supportAgent, error
        QString color;
        Bar bar = Bar::none;
    };
    struct SubOrderTab {
        QString label;
        std::optional<int> expressStatus;
    };
    struct SearchField {
        QString label;
        QString key;
    };
    struct RefundType {
        int type = 0;
        QString label;
    };

    // An order row whose order is paid, by its first sub-order's express status.
    static ListState listState(qint64 expressStatus);
    static DetailState detailState(qint64 expressStatus);
    static QString subOrderColor(qint64 expressStatus);
    static QList<SubOrderTab> subOrderTabs();
    static QList<SearchField> subOrderSearchFields();
    static QList<RefundType> refundTypes();
};

} // namespace shop
