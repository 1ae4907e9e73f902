#pragma once
// An engine with a root navigator in a phone-sized window, the host side of
// the mall channel, and the shop fake (beside the finance fake that takes
// its payments) on loopback. Tests tap with no engine current, as real taps arrive.
#include "../../shell/tests/ShellTestSupport.h"
#include "FakeFinance.h"
#include "FakeShop.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "os/Config.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace shoptest {

const QString kMall = QStringLiteral("com.oru.chat/mall");

struct ShopScreen {
    testsupport::VirtualTime time;
    fakehttp::HttpServer server;
    fakefinance::FakeFinance finance { server };
    fakeshop::FakeShop shop { server, finance };
    veneer::Engine engine { QStringLiteral("shop_engine") };
    shelltest::FakeHost host { engine };
    QWidget window;
    shell::Navigator* root = nullptr;
    QString token;

    explicit ShopScreen(bool seed = true)
    {
        EXPECT_TRUE(server.listen());
        Config::instance().set(QStringLiteral("shop.apiBaseUrl"), server.baseUrl());
        if (seed)
            shop.seed();
        token = finance.issueTokens(fakefinance::FakeFinance::defaultEmail()).value("token").toString();
        host.serveValue(kMall, QStringLiteral("getAuthToken"), token);
        host.serveValue(kMall, QStringLiteral("getRefreshToken"), QStringLiteral("refresh"));
        host.serveValue(kMall, QStringLiteral("enterFullscreen"), true);
        host.serveValue(kMall, QStringLiteral("exitFullscreen"), true);
        window.resize(390, 844);
    }
    ~ShopScreen() { Config::instance().reload(); }

    // Builds the home page inside the engine as the root app does.
    template <typename Page> Page* open(std::function<Page*()> make)
    {
        veneer::EngineContext::Scope scope(engine.context());
        Page* page = make();
        root = new shell::Navigator(page, &window);
        root->resize(390, 844);
        shell::ShellContext::setNavigator(root);
        window.show();
        return page;
    }
    template <typename T> T* find(const QString& name) const
    {
        return const_cast<QWidget&>(window).findChild<T*>(name);
    }
    bool until(const std::function<bool()>& cond) { return time.runUntil(cond); }
    static void tapAt(QWidget* widget, QPoint at)
    {
        ASSERT_NE(widget, nullptr);
        testsupport::tap(widget, at);
    }
    static void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        testsupport::tap(widget);
    }
};

} // namespace shoptest
