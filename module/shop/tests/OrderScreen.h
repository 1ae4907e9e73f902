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
                              { "province", QStringLiteral("广东省") },   { "city", QStringLiteral("深圳市") },
                              { "district", QStringLiteral("南山区") },   { "street", QStringLiteral("粤海街道") },
                              { "address", QStringLiteral("科技园1号") }, { "isDefault", "true" },
                              { "pingkuProvinceId", "19" } };
        for (auto it = fields.begin(); it != fields.end(); ++it)
            address.insert(it.key(), it.value());
        shellapi::ApiReply reply;
        bool done = false;
        store(engineRef(), address, &reply, &done);
        until([&] { return done; });
        return reply.body.value("data").toVariant().toString();
    }
    static QCoro::Task<void> store(shell::EngineRef engine, QJsonObject body, shellapi::ApiReply* out, bool* finished)
    {
        auto awaited = shop::shopCall(engine, [body](shellapi::ApiService& api) { return api.addAddress(body); });
        *out = co_await std::move(awaited);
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
