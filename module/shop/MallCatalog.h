#pragma once
// What the mall home shows and how its requests change it, without widgets:
// the products and categories as the server sent them, the paging (30 a
// page), the category and search filters, and the card texts of a product.
#include "ShopPager.h"
#include "api/ApiReply.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace shop {

class MallCatalog {
public:
    struct Card {
        QString id; // empty: the card cannot be opened
        QString name;
        QString picture; // empty: the placeholder
        QString price; // "¥" and the shown price
        QString listPrice; // "¥" and the struck list price, or empty
        QString sold; // "已售N件", or empty
    };
    // A card from a raw product object; relative pictures go under baseUrl.
    static Card cardOf(const QJsonObject& product, const QString& baseUrl);
    // A price text: two decimals when it has a fraction, the integer when
    // whole, the text itself when it is no number.
    static QString formatPrice(const QString& text);
    // "code" 0 or "success" true.
    static bool succeeded(const QJsonObject& reply);

    QList<QJsonObject> products;
    QList<QJsonObject> categories;
    QString selectedCategoryId;
    QString keyword;
    // The page number, loading more and the end (has more is its opposite);
    // a category tap, a search or a refresh starts a new round, so the reply
    // of a request it superseded is dropped, and a failed next page is asked
    // for again.
    ShopPager pager;
    // The full progress indicator: set by a category tap or a search only,
    // since a pull or a cleared search keeps the products on screen.
    bool loading = true;

    int pageNumber() const { return pager.pageNumber; }
    bool loadingMore() const { return pager.loadingMore; }
    bool hasMore() const { return !pager.endReached; }

    // Before a request: a refresh starts again at page 1.
    ShopPager::Ticket beginFetch(bool refresh);
    void applyCategories(const shellapi::ApiReply& reply);
    // The reply (or failure) of the request `ticket` stands for.
    void applyPage(const shellapi::ApiReply& reply, const ShopPager::Ticket& ticket);
    // Each returns whether the products must be fetched again (refresh).
    bool selectCategory(const QString& id);
    bool search(const QString& typed);
    bool clearSearch();
    // Whether a next page should be fetched now; moves to it when so.
    bool startLoadMore();
    // The category bar: "全部" first, then the categories, as (id, name).
    QList<std::pair<QString, QString>> categoryChips() const;
};

} // namespace shop
