#pragma once
// What the mall home shows and how its requests change it, without widgets:
// the products and categories as the server sent them, the paging (30 a
// page), the category and search filters, and the card texts of a product.
#include "api/ApiReply.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace shop {

class MallCatalog {
public:
    struct Card {
        QString id;        // empty: the card cannot be opened
        QString name;
        QString picture;   // empty: the placeholder
        QString price;     // "¥" and the shown price
        QString listPrice; // "¥" and the struck list price, or empty
        QString sold;      // "已售N件", or empty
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
    int pageNumber = 1;
    bool loading = true;
    bool loadingMore = false;
    bool hasMore = true;

    // Before a request: a refresh starts again at page 1.
    void beginFetch(bool refresh);
    void applyCategories(const shellapi::ApiReply& reply);
    // A page reply (or failure) for a request made with this refresh flag.
    void applyPage(const shellapi::ApiReply& reply, bool refresh);
    void fetchFailed();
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
