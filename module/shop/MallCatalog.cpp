#include "MallCatalog.h"

#include "ShopJson.h"
#include "base/Decimal.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QJsonArray>
#include <cmath>

namespace shop {
namespace {

QJsonObject firstObject(const QJsonObject& o, const char* key)
{
    const QJsonArray list = o.value(QLatin1String(key)).toArray();
    return list.isEmpty() ? QJsonObject() : list.first().toObject();
}

bool present(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

} // namespace

bool MallCatalog::succeeded(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    return (code.isDouble() && code.toDouble() == 0.0) || reply.value(QStringLiteral("success")) == QJsonValue(true);
}

QString MallCatalog::formatPrice(const QString& text)
{
    // A price shown is rounded once from the decimal the server wrote, halves
    // away from zero (1.005 shows 1.01, where its double would show 1.00).
    const std::optional<base::Decimal> value = base::Decimal::parse(text);
    if (!value)
        return text;
    if (value->exactUnits(0))
        return value->toFixed(0, base::Decimal::Rounding::TowardZero);
    return value->toFixed(2, base::Decimal::Rounding::HalfAwayFromZero);
}

MallCatalog::Card MallCatalog::cardOf(const QJsonObject& product, const QString& baseUrl)
{
    Card card;
    card.id = JsonRead::text(product, "id").value_or(QString());
    card.name = JsonRead::text(product, "name").value_or(QString());
    const QJsonObject file = firstObject(product, "fileList");
    for (const char* key : { "middleImageUrl", "smallImageUrl", "url" }) {
        if (present(file, key)) {
            card.picture = JsonRead::text(file, key).value_or(QString());
            break;
        }
    }
    if (!card.picture.isEmpty() && !card.picture.startsWith(QLatin1String("http")))
        card.picture = baseUrl + card.picture;
    const QJsonObject spec = firstObject(product, "productSpecsList");
    const QString shown = present(spec, "settlementPrice") ? JsonRead::text(spec, "settlementPrice").value_or(QString())
        : present(spec, "price")                           ? JsonRead::text(spec, "price").value_or(QString())
                                                           : QStringLiteral("0.00");
    card.price = QStringLiteral("¥") + formatPrice(shown);
    if (present(spec, "price")) {
        const QString list = JsonRead::text(spec, "price").value_or(QString());
        bool number = false;
        list.toDouble(&number);
        if (list != shown && number)
            card.listPrice = QStringLiteral("¥") + formatPrice(list);
    }
    const QJsonValue sold = product.value(QStringLiteral("salesVolume"));
    if (present(product, "salesVolume") && !(sold.isDouble() && sold.toDouble() == 0.0))
        card.sold = shell::S().text(QStringLiteral("shop.mall.soldPrefix")) + JsonRead::text(sold).value_or(QString())
            + shell::S().text(QStringLiteral("shop.mall.soldSuffix"));
    return card;
}

ShopPager::Ticket MallCatalog::beginFetch(bool refresh)
{
    const bool wasLoading = loading;
    const ShopPager::Ticket ticket = pager.begin(refresh);
    loading = wasLoading;
    return ticket;
}

void MallCatalog::applyCategories(const shellapi::ApiReply& reply)
{
    if (!reply.ok) {
        Log::warn(QStringLiteral("获取商品分类失败: ") + reply.error);
        return;
    }
    if (!succeeded(reply.body))
        return;
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (!data.isArray() && !data.isNull() && !data.isUndefined()) {
        Log::warn(QStringLiteral("获取商品分类失败: \"data\" is not a list"));
        return;
    }
    QList<QJsonObject> next;
    for (const QJsonValue& v : data.toArray()) {
        if (v.isObject())
            next.append(v.toObject());
    }
    categories = next;
}

void MallCatalog::applyPage(const shellapi::ApiReply& reply, const ShopPager::Ticket& ticket)
{
    if (!pager.current(ticket))
        return;
    const auto failed = [&] {
        loading = false;
        pager.finish(ticket, false);
    };
    if (!reply.ok) {
        Log::warn(QStringLiteral("Network Error: ") + reply.error);
        failed();
        return;
    }
    if (!succeeded(reply.body)) {
        failed();
        return;
    }
    QList<QJsonObject> items;
    qint64 total = 0;
    try {
        const QJsonValue data = reply.body.value(QStringLiteral("data"));
        if (data.isObject()) {
            const ShopJson j(data.toObject());
            for (const QJsonValue& v : j.list("list").value_or(QJsonArray()))
                items.append(v.toObject());
            total = j.integer("total", 0);
        } else if (!data.isNull() && !data.isUndefined()) {
            throw ShopJson::TypeError("\"data\" is not an object");
        }
    } catch (const ShopJson::TypeError& error) {
        Log::warn(QStringLiteral("Network Error: ") + QString::fromUtf8(error.what()));
        failed();
        return;
    }
    if (ticket.refresh || ticket.page == 1)
        products = items;
    else
        products += items;
    loading = false;
    pager.finishShown(ticket, products.size(), total);
}

bool MallCatalog::selectCategory(const QString& id)
{
    if (id == selectedCategoryId)
        return false;
    selectedCategoryId = id;
    loading = true;
    products.clear();
    return true;
}

bool MallCatalog::search(const QString& typed)
{
    keyword = typed.trimmed();
    loading = true;
    products.clear();
    return true;
}

bool MallCatalog::clearSearch()
{
    keyword.clear();
    return true;
}

bool MallCatalog::startLoadMore()
{
    return pager.startLoadMore();
}

QList<std::pair<QString, QString>> MallCatalog::categoryChips() const
{
    QList<std::pair<QString, QString>> chips { { QString(), shell::S().text(QStringLiteral("shop.common.all")) } };
    for (const QJsonObject& c : categories)
        chips.append({ JsonRead::text(c, "id").value_or(QString()), JsonRead::text(c, "name").value_or(QString()) });
    return chips;
}

} // namespace shop
