#pragma once
// An engine with a root navigator in a phone-sized window, the host side of
// the finance channel (tokens and preferences), and the finance fake (which
// also serves the shop's payment routes) on loopback. Only the set-up runs
// inside the engine; tests tap with no engine current, as real taps arrive.
#include "../../shell/tests/ShellTestSupport.h"
#include "FakeFinance.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "os/Config.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace financetest {

const QString kFinance = QStringLiteral("com.oru.chat/finance");

struct FinanceScreen {
    testsupport::VirtualTime time;
    fakehttp::HttpServer server;
    fakefinance::FakeFinance finance { server };
    veneer::Engine engine { QStringLiteral("finance_engine") };
    shelltest::FakeHost host { engine };
    QVariantMap preferences;
    QWidget window;
    shell::Navigator* root = nullptr;
    QString token;

    FinanceScreen()
    {
        EXPECT_TRUE(server.listen());
        Config::instance().set(QStringLiteral("finance.apiBaseUrl"), server.baseUrl());
        Config::instance().set(QStringLiteral("shop.apiBaseUrl"), server.baseUrl());
        token = finance.issueTokens(fakefinance::FakeFinance::defaultEmail()).value("token").toString();
        host.serveValue(kFinance, QStringLiteral("getAuthToken"), token);
        host.serveValue(kFinance, QStringLiteral("getRefreshToken"), QStringLiteral("refresh"));
        host.serveValue(kFinance, QStringLiteral("enterFullscreen"), true);
        host.serveValue(kFinance, QStringLiteral("exitFullscreen"), true);
        host.servePreferences(kFinance, &preferences);
        veneer::EngineContext::Scope scope(engine.context());
        root = new shell::Navigator(new QLabel(QStringLiteral("home")), &window);
        window.resize(390, 844);
        root->resize(390, 844);
        shell::ShellContext::setNavigator(root);
        window.show();
    }
    ~FinanceScreen() { Config::instance().reload(); }

    // Runs work inside the engine (building a page, calling a service).
    template <typename Work> decltype(auto) inEngine(Work&& work)
    {
        veneer::EngineContext::Scope scope(engine.context());
        return work();
    }
    template <typename T> T* find(const QString& name, QWidget* in = nullptr) const
    {
        return (in ? in : const_cast<QWidget*>(&window))->findChild<T*>(name);
    }
    // Lets network answers and virtual timers run until cond holds.
    bool until(const std::function<bool()>& cond, int rounds = 400) { return time.runUntil(cond, rounds); }
    static void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        testsupport::tap(widget);
    }
};

} // namespace financetest
