#include "FakeShop.h"

#include "httpfake/FakeState.h"
#include "httpfake/MultipartForm.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

namespace fakeshop {
namespace {

fakehttp::Response reply(const QJsonValue& data)
{
    return fakehttp::Response::json(
        QJsonDocument(QJsonObject { { "code", 0 }, { "msg", "success" }, { "success", true }, { "data", data } })
            .toJson(QJsonDocument::Compact));
}

fakehttp::Response refusal(int code, const QString& msg)
{
    return fakehttp::Response::json(
        QJsonDocument(QJsonObject { { "code", code }, { "msg", msg } }).toJson(QJsonDocument::Compact));
}

QJsonObject jsonBody(const fakehttp::Request& r)
{
    return QJsonDocument::fromJson(r.body).object();
}

QJsonObject formBody(const fakehttp::Request& r)
{
    QJsonObject out;
    const QUrlQuery form(QString::fromUtf8(r.body));
    for (const auto& [key, value] : form.queryItems(QUrl::FullyDecoded))
        out.insert(key, value);
    return out;
}

// One page of a list as the shop pages it: "pageNum" (from 1) and "pageSize" (all when absent).
QJsonObject page(const QJsonArray& all, const fakehttp::Request& r)
{
    const int number = qMax(1, r.query.queryItemValue("pageNum").toInt());
    const int size
        = r.query.hasQueryItem("pageSize") ? qMax(1, r.query.queryItemValue("pageSize").toInt()) : int(all.size());
    QJsonArray list;
    for (qsizetype i = qsizetype(number - 1) * size; i < all.size() && i < qsizetype(number) * size; ++i)
        list.append(all[i]);
    return QJsonObject { { "list", list }, { "total", all.size() },
        { "isLastPage", qsizetype(number) * size >= all.size() } };
}

double money(qint64 cents)
{
    return double(cents) / 100.0;
}

// The platform token's value in USD that the shop's own prices use for a
// product without a KWO price of its own.
constexpr double kPlatformTokenRate = 0.68;

} // namespace

std::optional<qint64> FakeShop::priceIn(const QJsonObject& product, const QJsonObject& spec, const QString& currency)
{
    if (!product.value("supportedCurrencies").toString().split(QLatin1Char(','), Qt::SkipEmptyParts).contains(currency))
        return std::nullopt;
    const double own
        = spec.value("currencyPrices").toObject().value(currency).toObject().value("settlementPrice").toDouble();
    if (own > 0)
        return qRound64(own * 100);
    const double base
        = spec.contains("settlementPrice") ? spec.value("settlementPrice").toDouble() : spec.value("price").toDouble();
    return qRound64((currency == QLatin1String("KWO") ? base / kPlatformTokenRate : base) * 100);
}

qint64 FakeShop::yuanIn(qint64 yuanCents, const QString& currency)
{
    using fakefinance::FakeLedger;
    using fakefinance::Money;
    const qint64 cent = Money::kScale / 100;
    const qint64 units = FakeLedger::convert(yuanCents * cent, QStringLiteral("CNY"), currency);
    return (units + cent / 2) / cent;
}

FakeShop::FakeShop(fakehttp::HttpServer& server, fakefinance::FakeFinance& finance)
    : server_(server)
    , finance_(finance)
{
    addRoutes();
}

qint64 FakeShop::cents(const QString& decimal)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{1,2}))?$"));
    const auto m = pattern.match(decimal);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, QLatin1Char('0')).toLongLong();
}

QString FakeShop::decimal(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

void FakeShop::seed()
{
    addCategory("1", QStringLiteral("数码"));
    addCategory("2", QStringLiteral("家居"));
    // The product page shows its pictures by the address given, unchanged:
    // the seeded catalogue names them by their full address on this server.
    const auto addProduct = [this](QJsonObject product) {
        const QString id = product.value("id").toString();
        product.insert("fileList",
            QJsonArray { QJsonObject {
                { "id", id }, { "middleImageUrl", server_.baseUrl() + QStringLiteral("/img/%1.png").arg(id) } } });
        FakeShop::addProduct(product);
    };
    addProduct({ { "id", "101" }, { "name", QStringLiteral("蓝牙耳机") }, { "categoryId", "1" }, { "price", "199.90" },
        { "specs",
            QJsonArray { QJsonObject { { "id", "1011" }, { "name", QStringLiteral("白色") }, { "price", "199.90" },
                             { "stock", 5 } },
                QJsonObject { { "id", "1012" }, { "name", QStringLiteral("黑色") }, { "price", "209.90" },
                    { "stock", 0 } } } } });
    addProduct({ { "id", "102" }, { "name", QStringLiteral("充电宝") }, { "categoryId", "1" }, { "price", "0.10" },
        { "specs",
            QJsonArray { QJsonObject { { "id", "1021" }, { "name", QStringLiteral("10000毫安") }, { "price", "0.10" },
                { "stock", 100 } } } } });
    addProduct({ { "id", "201" }, { "name", QStringLiteral("陶瓷杯") }, { "categoryId", "2" }, { "price", "35.00" },
        { "specs",
            QJsonArray { QJsonObject {
                { "id", "2011" }, { "name", QStringLiteral("350毫升") }, { "price", "35.00" }, { "stock", 20 } } } } });
    const auto place = [](int id, const QString& name, QJsonArray children = {}) {
        return QJsonObject { { "id", id }, { "name", name }, { "children", children } };
    };
    areas_ = { place(11, QStringLiteral("广东省"),
                   { place(1101, QStringLiteral("深圳市"),
                         { place(110101, QStringLiteral("南山区")), place(110102, QStringLiteral("福田区")) }),
                       place(1102, QStringLiteral("广州市"), { place(110201, QStringLiteral("天河区")) }) }),
        place(12, QStringLiteral("浙江省"),
            { place(1201, QStringLiteral("杭州市"), { place(120101, QStringLiteral("西湖区")) }) }) };
    const auto region = [](int id, const QString& name) { return QJsonObject { { "id", id }, { "name", name } }; };
    regions_.insert(0, { region(19, QStringLiteral("广东")), region(31, QStringLiteral("浙江")) });
    regions_.insert(19, { region(1607, QStringLiteral("深圳")), region(1601, QStringLiteral("广州")) });
    regions_.insert(1607, { region(3155, QStringLiteral("南山区")), region(3156, QStringLiteral("福田区")) });
    regions_.insert(3155, { region(63757, QStringLiteral("粤海街道")), region(63758, QStringLiteral("南头街道")) });
    regions_.insert(31, { region(2101, QStringLiteral("杭州")) });
    expressFeeCents_ = 1000;
}

void FakeShop::addCategory(const QString& id, const QString& name)
{
    categories_.append(QJsonObject { { "id", id }, { "name", name } });
}

void FakeShop::addProduct(const QJsonObject& product)
{
    QJsonObject p = product;
    QJsonArray specs;
    for (const QJsonValue& v : product.value("specs").toArray()) {
        QJsonObject s = v.toObject();
        stock_.insert(s.value("id").toString(), s.value("stock").toInt());
        s.insert("price", money(cents(s.value("price").toString())));
        if (!s.contains("status"))
            s.insert("status", 1); // on sale
        specs.append(s);
    }
    p.remove("specs");
    p.insert("productSpecsList", specs);
    p.insert("price", money(cents(product.value("price").toString())));
    // A picture of its own colour per product, given by path as the shop does.
    const QString picture = "/img/" + product.value("id").toString() + ".png";
    p.insert("imageUrl", server_.baseUrl() + picture);
    if (!product.contains("fileList"))
        p.insert(
            "fileList", QJsonArray { QJsonObject { { "id", product.value("id") }, { "middleImageUrl", picture } } });
    const QColor colour = QColor::fromHsv(int(qHash(product.value("id").toString()) % 360), 90, 230);
    server_.route("GET", picture, [colour](const fakehttp::Request&) {
        QImage image(240, 240, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return fakehttp::Response::make(200, png, "image/png");
    });
    p.insert("productCategoryList", QJsonArray { QJsonObject { { "id", product.value("categoryId") } } });
    products_.append(p);
}

int FakeShop::stock(const QString& specsId) const
{
    return stock_.value(specsId);
}

bool FakeShop::editSub(const QString& orderSubId, const std::function<void(QJsonObject& order, QJsonObject& sub)>& edit)
{
    for (auto it = orders_.begin(); it != orders_.end(); ++it) {
        QJsonArray subs = it->value("orderSubList").toArray();
        for (int i = 0; i < subs.size(); ++i) {
            if (subs[i].toObject().value("id").toString() != orderSubId)
                continue;
            syncPayment(*it);
            QJsonObject sub = subs[i].toObject();
            edit(*it, sub);
            subs[i] = sub;
            it->insert("orderSubList", subs);
            return true;
        }
    }
    return false;
}

namespace {

void setExpress(QJsonObject& sub, int status)
{
    sub.insert("expressStatus", status);
    sub.remove("expressStatusString");
}

} // namespace

void FakeShop::ship(const QString& orderSubId, const QString& company, const QString& number)
{
    editSub(orderSubId, [&](QJsonObject&, QJsonObject& sub) {
        setExpress(sub, 2);
        sub.insert("expressCompany", company);
        sub.insert("expressNumber", number);
    });
}

void FakeShop::addTrace(const QString& orderSubId, const QString& time, const QString& context)
{
    editSub(orderSubId, [&](QJsonObject&, QJsonObject& sub) {
        // The courier's reply as the shop passes it on: a text holding the object.
        const QJsonObject info = QJsonDocument::fromJson(sub.value("expressInfo").toString().toUtf8()).object();
        QJsonArray trace = info.value("showapi_res_body").toObject().value("data").toArray();
        trace.prepend(QJsonObject { { "time", time }, { "context", context } });
        const QJsonObject updated { { "showapi_res_body", QJsonObject { { "data", trace } } } };
        sub.insert("expressInfo", QString::fromUtf8(QJsonDocument(updated).toJson(QJsonDocument::Compact)));
    });
}

void FakeShop::deliver(const QString& orderSubId)
{
    // The order stays paid (status 2); its status 3 means a failed payment.
    editSub(orderSubId, [](QJsonObject&, QJsonObject& sub) { setExpress(sub, 3); });
}

void FakeShop::agreeRefund(const QString& orderSubId)
{
    editSub(orderSubId, [](QJsonObject&, QJsonObject& sub) {
        QJsonArray refunds = sub.value("orderRefundList").toArray();
        if (sub.value("expressStatus").toInt() != 6 || refunds.isEmpty())
            return;
        QJsonObject last = refunds.last().toObject();
        last.insert("status", 1);
        last.insert("reply", QStringLiteral("同意退货，请寄回"));
        last.insert("replyTime", QDateTime::currentMSecsSinceEpoch());
        last.insert("refundContactName", QStringLiteral("售后仓"));
        last.insert("refundPhone", "075500000000");
        last.insert("refundAddress", QStringLiteral("深圳市南山区退货仓"));
        refunds[refunds.size() - 1] = last;
        sub.insert("orderRefundList", refunds);
        setExpress(sub, 7);
    });
}

void FakeShop::refund(const QString& orderSubId)
{
    editSub(orderSubId, [](QJsonObject&, QJsonObject& sub) {
        if (sub.value("expressStatus").toInt() >= 6)
            setExpress(sub, 5);
    });
}

void FakeShop::syncPayment(QJsonObject& order)
{
    if (order.value("status").toInt() == 1
        && finance_.paymentStatus(order.value("id").toString()) == QLatin1String("SUCCESS"))
        order.insert("status", 2);
}

QJsonObject FakeShop::order(const QString& orderId)
{
    auto it = orders_.find(orderId);
    if (it == orders_.end())
        return {};
    syncPayment(*it);
    return *it;
}

fakehttp::Response FakeShop::createOrder(const fakehttp::Request& r)
{
    const QJsonObject body = jsonBody(r);
    // The buyer's order number names one order: asked again, the shop
    // answers the order it booked under it and books nothing more.
    const QString buyerOrderId = body.value("buyerOrderId").toString();
    for (const QString& id : std::as_const(orderIds_)) {
        const QJsonObject booked = orders_.value(id);
        if (!buyerOrderId.isEmpty() && booked.value("buyerOrderId").toString() == buyerOrderId)
            return reply(QJsonObject { { "orderId", id }, { "tradeNo", QString() },
                { "usdtAmount", booked.value("payChannelAmount") },
                { "payUrl", server_.baseUrl() + QStringLiteral("/pay/") + id } });
    }
    const QJsonArray wanted = body.value("orderSubList").toArray();
    if (wanted.isEmpty() || body.value("contactName").toString().isEmpty() || body.value("phone").toString().isEmpty()
        || body.value("address").toString().isEmpty())
        return refusal(400, QStringLiteral("订单信息不完整"));
    // Check all stock first so that a refused order takes nothing.
    QJsonArray subs;
    qint64 total = 0;
    // What the buyer pays, in hundredths of the currency chosen: a product
    // priced per currency is paid at its price in that currency; what is
    // priced in yuan is paid at the yuan amount converted at the finance
    // side's rates (those the app shows), rounded once to the cent.
    qint64 inCurrency = 0;
    qint64 inYuan = 0;
    const QString currency
        = body.value("currency").toString().isEmpty() ? QStringLiteral("USDT") : body.value("currency").toString();
    const QString orderId = QStringLiteral("SO%1").arg(++serial_, 6, 10, QLatin1Char('0'));
    for (const QJsonValue& v : wanted) {
        const QString specsId = v.toObject().value("productSpecsId").toVariant().toString();
        const int quantity = v.toObject().value("quantity").toInt();
        const QJsonObject* product = nullptr;
        QJsonObject spec;
        for (const QJsonObject& p : products_) {
            for (const QJsonValue& s : p.value("productSpecsList").toArray()) {
                if (s.toObject().value("id").toString() == specsId) {
                    product = &p;
                    spec = s.toObject();
                }
            }
        }
        if (!product || quantity <= 0)
            return refusal(400, QStringLiteral("商品不存在"));
        if (stock_.value(specsId) < quantity)
            return refusal(500, QStringLiteral("库存不足"));
        const qint64 price = qRound64(spec.value("price").toDouble() * 100);
        total += price * quantity;
        if (const std::optional<qint64> own = priceIn(*product, spec, currency))
            inCurrency += *own * quantity;
        else
            inYuan += price * quantity;
        subs.append(QJsonObject { { "id", QStringLiteral("%1-%2").arg(orderId).arg(subs.size() + 1) },
            { "orderId", orderId }, { "productSpecsId", specsId }, { "productName", product->value("name") },
            { "productSpecsName", spec.value("name") }, { "productImage", product->value("imageUrl") },
            { "price", money(price) }, { "quantity", quantity }, { "expressStatus", 0 } });
    }
    for (const QJsonValue& v : wanted)
        stock_[v.toObject().value("productSpecsId").toVariant().toString()] -= v.toObject().value("quantity").toInt();
    total += expressFeeCents_;
    // The express fee stands under the currency of an order priced in it, as
    // the order page shows it; otherwise it is yuan like the rest.
    (inYuan == 0 ? inCurrency : inYuan) += expressFeeCents_;
    const qint64 payCents = inCurrency + yuanIn(inYuan, currency);
    QJsonObject order { { "id", orderId }, { "buyerOrderId", body.value("buyerOrderId") }, { "status", 1 },
        { "createTime", QDateTime::currentMSecsSinceEpoch() }, { "totalPay", money(total) },
        { "expressFee", money(expressFeeCents_) }, { "payChannelCurrency", currency },
        { "payChannelAmount", money(payCents) }, { "orderSubList", subs } };
    for (const char* key : { "contactName", "phone", "province", "city", "address" })
        order.insert(key, body.value(key));
    orders_.insert(orderId, order);
    orderIds_.append(orderId);
    // The buyer pays from their own account.
    bool allowed = false;
    finance_.addShopOrder(orderId, decimal(payCents), currency, finance_.userOf(r, &allowed));
    return reply(QJsonObject { { "orderId", orderId }, { "tradeNo", QString() }, { "usdtAmount", money(payCents) },
        { "payUrl", server_.baseUrl() + QStringLiteral("/pay/") + orderId } });
}

void FakeShop::routeForUser(const QByteArray& method, const QString& path, fakehttp::HttpServer::Handler handler)
{
    server_.route(method, path, [this, handler = std::move(handler)](const fakehttp::Request& r) {
        bool allowed = false;
        finance_.userOf(r, &allowed);
        if (!allowed)
            return fakehttp::Response::json(R"({"code":401,"msg":"Unauthorized"})", 401);
        fakehttp::Response answer = handler(r);
        if (losingAnswers_.contains(r.path))
            answer.failure = fakehttp::Failure::Drop;
        return answer;
    });
}

void FakeShop::loseAnswers(const QString& path, bool lose)
{
    if (lose)
        losingAnswers_.insert(path);
    else
        losingAnswers_.remove(path);
}

void FakeShop::addRoutes()
{
    server_.route("GET", "/category/get-all", [this](const fakehttp::Request&) { return reply(categories_); });
    server_.route("GET", "/product/list", [this](const fakehttp::Request& r) {
        const QString category = r.query.queryItemValue("categoryId");
        const QString name = r.query.queryItemValue("name", QUrl::FullyDecoded);
        const int page = qMax(1, r.query.queryItemValue("pageNum").toInt());
        const int size = qMax(1, r.query.queryItemValue("pageSize").toInt());
        QJsonArray matching;
        for (const QJsonObject& p : products_) {
            if (!category.isEmpty() && p.value("categoryId").toString() != category)
                continue;
            if (!name.isEmpty() && !p.value("name").toString().contains(name))
                continue;
            matching.append(p);
        }
        QJsonArray list;
        for (int i = (page - 1) * size; i < matching.size() && i < page * size; ++i)
            list.append(matching[i]);
        return reply(QJsonObject { { "list", list }, { "total", matching.size() } });
    });
    server_.route("GET", "/product/get-details", [this](const fakehttp::Request& r) {
        for (QJsonObject p : products_) {
            if (p.value("id").toString() == r.query.queryItemValue("id")) {
                QJsonArray specs;
                for (const QJsonValue& s : p.value("productSpecsList").toArray()) {
                    QJsonObject spec = s.toObject();
                    spec.insert("stock", stock_.value(spec.value("id").toString()));
                    specs.append(spec);
                }
                p.insert("productSpecsList", specs);
                return reply(p);
            }
        }
        return refusal(404, QStringLiteral("商品不存在"));
    });
    server_.route("GET", "/area/get-all", [this](const fakehttp::Request&) { return reply(areas_); });
    server_.route("GET", "/address/pingku-region-list", [this](const fakehttp::Request& r) {
        return reply(regions_.value(r.query.queryItemValue("pid").toLongLong()));
    });
    routeForUser("GET", "/address/list",
        [this](const fakehttp::Request&) { return reply(QJsonObject { { "list", addresses_ } }); });
    routeForUser("GET", "/address/get-details", [this](const fakehttp::Request& r) {
        for (const QJsonValue& a : addresses_) {
            if (a.toObject().value("id").toString() == r.query.queryItemValue("id"))
                return reply(a);
        }
        return refusal(404, QStringLiteral("地址不存在"));
    });
    const auto saveAddress = [this](const fakehttp::Request& r, bool update) {
        if (!r.header("content-type").startsWith("application/x-www-form-urlencoded"))
            return refusal(415, QStringLiteral("请求格式错误"));
        const QJsonObject form = formBody(r);
        // The editor names the flag "isDefault", the list's default button "default";
        // the list answers with "default". An update keeps the fields it does not send.
        const auto flag = [&form](const char* key) {
            return form.value(key).toString() == QLatin1String("true")
                || form.value(key).toString() == QLatin1String("1");
        };
        const bool isDefault = flag("isDefault") || flag("default");
        int at = -1;
        QJsonObject address;
        if (update) {
            for (int i = 0; i < addresses_.size(); ++i) {
                if (addresses_[i].toObject().value("id").toString() == form.value("id").toString())
                    at = i;
            }
            if (at < 0)
                return refusal(404, QStringLiteral("地址不存在"));
            address = addresses_[at].toObject();
        }
        for (auto it = form.begin(); it != form.end(); ++it)
            address.insert(it.key(), it.value());
        address.remove("isDefault");
        address.insert("default",
            isDefault
                || (update && !form.contains("isDefault") && !form.contains("default")
                    && address.value("default").toBool()));
        if (address.value("contactName").toString().isEmpty() || address.value("phone").toString().isEmpty())
            return refusal(400, QStringLiteral("请填写收货人和手机号"));
        if (!update)
            address.insert("id", QString::number(++serial_));
        if (isDefault || addresses_.isEmpty()) {
            address.insert("default", true);
            for (int i = 0; i < addresses_.size(); ++i) {
                QJsonObject other = addresses_[i].toObject();
                other.insert("default", false);
                addresses_[i] = other;
            }
        }
        for (const char* key : { "pingkuProvinceId", "pingkuCityId", "pingkuDistrictId", "pingkuCommunityId" }) {
            if (address.contains(key))
                address.insert(key, address.value(key).toString().toLongLong());
        }
        if (at >= 0)
            addresses_[at] = address;
        else
            addresses_.append(address);
        return reply(address.value("id"));
    };
    routeForUser("POST", "/address/add", [saveAddress](const fakehttp::Request& r) { return saveAddress(r, false); });
    routeForUser("POST", "/address/update", [saveAddress](const fakehttp::Request& r) { return saveAddress(r, true); });
    routeForUser("POST", "/address/delete", [this](const fakehttp::Request& r) {
        const QString id = formBody(r).value("id").toString();
        for (int i = 0; i < addresses_.size(); ++i) {
            if (addresses_[i].toObject().value("id").toString() == id) {
                addresses_.removeAt(i);
                return reply(QJsonValue());
            }
        }
        return refusal(404, QStringLiteral("地址不存在"));
    });
    server_.route("POST", "/order/prepare-order", [this](const fakehttp::Request& r) {
        qint64 goods = 0;
        for (const QJsonValue& v : jsonBody(r).value("orderSubList").toArray()) {
            for (const QJsonObject& p : products_) {
                for (const QJsonValue& s : p.value("productSpecsList").toArray()) {
                    if (s.toObject().value("id").toString()
                        == v.toObject().value("productSpecsId").toVariant().toString())
                        goods += qRound64(s.toObject().value("price").toDouble() * 100)
                            * v.toObject().value("quantity").toInt();
                }
            }
        }
        return reply(
            QJsonObject { { "expressFee", money(expressFeeCents_) }, { "totalPay", money(goods + expressFeeCents_) } });
    });
    routeForUser("POST", "/payment/tolvana/order", [this](const fakehttp::Request& r) { return createOrder(r); });
    routeForUser("GET", "/order/list", [this](const fakehttp::Request& r) {
        const QString id = r.query.queryItemValue("id");
        const QString status = r.query.queryItemValue("status");
        QJsonArray list;
        for (auto it = orderIds_.crbegin(); it != orderIds_.crend(); ++it) {
            const QJsonObject o = order(*it);
            if ((!id.isEmpty() && *it != id) || (!status.isEmpty() && o.value("status").toInt() != status.toInt()))
                continue;
            list.append(o);
        }
        return reply(page(list, r));
    });
    routeForUser("GET", "/order/get-my-order-sub-list", [this](const fakehttp::Request& r) {
        const QString express = r.query.queryItemValue("expressStatus");
        const QString orderId = r.query.queryItemValue("orderId");
        QJsonArray list;
        for (auto it = orderIds_.crbegin(); it != orderIds_.crend(); ++it) {
            const QJsonObject o = order(*it);
            if (o.value("status").toInt() == 1 || (!orderId.isEmpty() && orderId != *it))
                continue;
            for (const QJsonValue& s : o.value("orderSubList").toArray()) {
                if (express.isEmpty() || s.toObject().value("expressStatus").toInt() == express.toInt())
                    list.append(s);
            }
        }
        return reply(page(list, r));
    });
    routeForUser("POST", "/order/query-order", [this](const fakehttp::Request& r) {
        const QJsonObject o = order(jsonBody(r).value("orderId").toString());
        return o.isEmpty() ? refusal(404, QStringLiteral("订单不存在")) : reply(o);
    });
    routeForUser("POST", "/order/apply-for-refund", [this](const fakehttp::Request& r) {
        const QJsonObject body = jsonBody(r);
        fakehttp::Response answer = refusal(404, QStringLiteral("订单不存在"));
        editSub(body.value("orderSubId").toVariant().toString(), [&](QJsonObject& order, QJsonObject& sub) {
            if (order.value("status").toInt() == 1)
                return;
            if (sub.value("expressStatus").toInt() >= 4) {
                answer = refusal(500, QStringLiteral("当前状态不能申请售后"));
                return;
            }
            QJsonArray refunds = sub.value("orderRefundList").toArray();
            refunds.append(QJsonObject { { "id", QString::number(++serial_) }, { "reason", body.value("reason") },
                { "type", body.value("type") },
                { "imagesUrl",
                    [&body] {
                        QStringList urls;
                        for (const QJsonValue& url : body.value("images").toArray())
                            urls << url.toString();
                        return urls.join(',');
                    }() },
                { "status", 0 }, { "createTime", QDateTime::currentMSecsSinceEpoch() } });
            sub.insert("orderRefundList", refunds);
            setExpress(sub, 6);
            answer = reply(QJsonValue());
        });
        return answer;
    });
    routeForUser("POST", "/order/cancel-apply-for-refund", [this](const fakehttp::Request& r) {
        fakehttp::Response answer = refusal(404, QStringLiteral("售后不存在"));
        editSub(QString::fromUtf8(r.body).trimmed(), [&](QJsonObject&, QJsonObject& sub) {
            const int state = sub.value("expressStatus").toInt();
            if (state < 6 || state == 8)
                return;
            setExpress(sub, sub.value("expressNumber").toString().isEmpty() ? 1 : 2);
            answer = reply(QJsonValue());
        });
        return answer;
    });
    routeForUser("POST", "/order/add-express-after-refund-agree", [this](const fakehttp::Request& r) {
        const QJsonObject body = jsonBody(r);
        fakehttp::Response answer = refusal(404, QStringLiteral("订单不存在"));
        editSub(body.value("orderSubId").toVariant().toString(), [&](QJsonObject&, QJsonObject& sub) {
            if (sub.value("expressStatus").toInt() != 7) {
                answer = refusal(500, QStringLiteral("售后未同意，不能填写退货物流"));
                return;
            }
            if (body.value("expressCompany").toString().isEmpty() || body.value("expressNumber").toString().isEmpty()) {
                answer = refusal(400, QStringLiteral("请填写物流信息"));
                return;
            }
            sub.insert("orderRefundExpressInfo", body);
            setExpress(sub, 8);
            answer = reply(QJsonValue());
        });
        return answer;
    });
    routeForUser("POST", "/api/upload", [this](const fakehttp::Request& r) {
        const auto parts = fakehttp::MultipartForm::parse(r.header("content-type"), r.body);
        if (!parts)
            return refusal(400, QStringLiteral("上传失败"));
        for (const fakehttp::FormPart& part : *parts) {
            if (part.name == QLatin1String("file") && part.isFile && !part.body.isEmpty()) {
                uploads_.append(part.fileName);
                return reply(
                    QJsonObject { { "url", server_.baseUrl() + "/uploads/" + QString::number(uploads_.size()) } });
            }
        }
        return refusal(400, QStringLiteral("上传失败"));
    });
}

QJsonObject FakeShop::saveState() const
{
    QJsonObject stock;
    for (auto it = stock_.cbegin(); it != stock_.cend(); ++it)
        stock.insert(it.key(), it.value());
    return { { "addresses", addresses_ }, { "orders", fakehttp::FakeState::fromHash(orders_) },
        { "orderIds", QJsonArray::fromStringList(orderIds_) }, { "stock", stock }, { "serial", serial_ } };
}

void FakeShop::restoreState(const QJsonObject& state)
{
    if (!state.contains("orders"))
        return;
    addresses_ = state.value("addresses").toArray();
    orders_ = fakehttp::FakeState::toHash<QJsonObject>(state.value("orders"));
    orderIds_.clear();
    for (const QJsonValue& id : state.value("orderIds").toArray())
        if (orders_.contains(id.toString()))
            orderIds_.append(id.toString());
    const QJsonObject stock = state.value("stock").toObject();
    for (auto it = stock.constBegin(); it != stock.constEnd(); ++it)
        if (stock_.contains(it.key()))
            stock_.insert(it.key(), it.value().toInt());
    serial_ = std::max(serial_, state.value("serial").toInt());
}

} // namespace fakeshop
