#pragma once
// The shop screen harness with what the order pages need besides: the
// finance side of the host (token, balances), a delivery address on the shop
// fake, and helpers to place an order as the confirmation does.
#include "ShopScreen.h"
#include "shop/ShopCalls.h"
#include "ui/Toast.h"

#include <QJsonArray>
#include <QLabel>

namespace shoptest {

const QString kFinance = QStringLiteral("com.oru.chat/finance");

struct OrderScreen : ShopScreen {
    OrderScreen()
    {
        Config::instance().set(QStringLiteral("finance.apiBaseUrl"), server.baseUrl());
        host.serveValue(kFinance, QStringLiteral("getAuthToken"), token);
        host.serveValue(kFinance, QStringLiteral("getRefreshToken"), QStringLiteral("refresh"));
        finance.ledger().setBalance(fakefinance::FakeFinance::defaultEmail(), "USDT", "100");
    }

    // Stores a delivery address through the shop client; its id.
    QString addAddress(QJsonObject fields = {})
    {
        QJsonObject address { { "contactName", QStringLiteral("王小明") }, { "phone", "13800138000" },
            { "province", QStringLiteral("广东省") }, { "city", QStringLiteral("深圳市") },
            { "district", QStringLiteral("南山区") }, { "street", QStringLiteral("粤海街道") },
            { "address", QStringLiteral("科技园1号") }, { "isDefault", "true" }, { "pingkuProvinceId", "19" } };
        for (auto it = fields.begin(); it != fields.end(); ++it)
            address.insert(it.key(), it.value());
        shellapi::ApiReply reply;
        bool done = false;
        store(engineRef(), address, &reply, &done);
        until([&] { return done; });
        return reply.body.value("data").toVariant().toString();
    }
    // Places an order of one variant to a stored address as the
    // confirmation does; the shop's order id.
    QString placeOrder(const QString& specsId, int quantity, const QString& addressId)
    {
        QJsonObject address;
        for (const QJsonValue& a : shop.addresses()) {
            if (a.toObject().value("id").toString() == addressId)
                address = a.toObject();
        }
        shellapi::ApiService::TolvanaOrder order;
        order.buyerOrderId = QStringLiteral("B%1").arg(++buyerSerial);
        order.contactName = address.value("contactName").toString();
        order.phone = address.value("phone").toString();
        order.province = address.value("province").toString();
        order.city = address.value("city").toString();
        order.address = address.value("address").toString();
        order.currency = QStringLiteral("USDT");
        order.orderSubList = QJsonArray { QJsonObject { { "quantity", quantity }, { "productSpecsId", specsId } } };
        shellapi::ApiReply reply;
        bool done = false;
        create(engineRef(), order, &reply, &done);
        until([&] { return done; });
        return reply.body.value("data").toObject().value("orderId").toString();
    }
    static QCoro::Task<void> create(
        shell::EngineRef engine, shellapi::ApiService::TolvanaOrder order, shellapi::ApiReply* out, bool* finished)
    {
        const shellapi::ApiReply reply = co_await shop::shopCall(
            engine, [order](shellapi::ApiService& api) { return api.createTolvanaOrder(order); });
        *out = reply;
        *finished = true;
    }
    int buyerSerial = 0;
    static QCoro::Task<void> store(shell::EngineRef engine, QJsonObject body, shellapi::ApiReply* out, bool* finished)
    {
        const shellapi::ApiReply reply
            = co_await shop::shopCall(engine, [body](shellapi::ApiService& api) { return api.addAddress(body); });
        *out = reply;
        *finished = true;
    }
    shell::EngineRef engineRef()
    {
        veneer::EngineContext::Scope scope(engine.context());
        return shell::EngineRef::current();
    }
    // The notice showing over the window, empty when none.
    QString toastText() const
    {
        for (::Toast* toast : const_cast<QWidget&>(window).findChildren<::Toast*>()) {
            if (toast->isVisible())
                return toast->text();
        }
        return {};
    }
    QString text(const QString& name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
};

} // namespace shoptest
