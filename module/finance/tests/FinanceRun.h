#pragma once
// A finance screen as the finance engine shows it: an engine behind a fake
// host (token, preferences, full screen, scanner) with the loopback finance
// fake as the back end, and a root navigator whose home the test chooses.
// Taps arrive with no engine current, as real taps do.
#include "FakeFinance.h"
#include "ShellTestSupport.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "os/Config.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "ui/Toast.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace financerun {

inline const QString kFinance = QStringLiteral("com.oru.chat/finance");
inline const QString kUser = QStringLiteral("ada@tolvana.test");

struct FinanceRun {
    fakehttp::HttpServer server;
    fakefinance::FakeFinance finance { server };
    veneer::Engine engine { QStringLiteral("finance_screen") };
    shelltest::FakeHost host { engine };
    QVariantMap prefs;
    QVariant scanned;
    bool scannerFails = false;
    QWidget window;
    shell::Navigator* root = nullptr;

    FinanceRun()
    {
        EXPECT_TRUE(server.listen());
        Config::instance().set(QStringLiteral("finance.apiBaseUrl"), server.baseUrl());
        finance.ledger().account(kUser).nickname = QStringLiteral("Ada");
        const QString token = finance.issueTokens(kUser).value(QStringLiteral("token")).toString();
        host.serveValue(kFinance, QStringLiteral("getAuthToken"), token);
        host.serveValue(kFinance, QStringLiteral("getRefreshToken"), QStringLiteral("refresh"));
        host.servePreferences(kFinance, &prefs);
        host.serveValue(kFinance, QStringLiteral("enterFullscreen"), true);
        host.serveValue(kFinance, QStringLiteral("exitFullscreen"), true);
        host.serve(kFinance, QStringLiteral("openScanner"), [this](const QVariant&, veneer::MethodReply reply) {
            if (scannerFails)
                reply.error(QStringLiteral("CAMERA"), QStringLiteral("no camera"));
            else
                reply.success(scanned);
        });
        window.resize(390, 844);
    }
    ~FinanceRun() { Config::instance().reload(); }

    // Builds the home inside the engine, as the root app does, and shows it.
    template <typename Page> Page* start(std::function<Page*()> make = [] { return new Page(); })
    {
        Page* page = nullptr;
        {
            veneer::EngineContext::Scope scope(engine.context());
            page = make();
            root = new shell::Navigator(page, &window);
            shell::ShellContext::setNavigator(root);
            shell::EngineRef::current().attach(&window);
        }
        root->resize(390, 844);
        window.show();
        return page;
    }
    // Runs work with the engine current (a page built as a push would build it).
    template <typename Work> decltype(auto) in(Work&& work)
    {
        veneer::EngineContext::Scope scope(engine.context());
        return work();
    }

    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    template <typename T = QWidget> T* top() const { return dynamic_cast<T*>(root->top()); }
    void click(const QString& name)
    {
        // A page that draws itself again leaves its old widgets until they are
        // deleted later: the one a person can tap is the one showing.
        QWidget* widget = nullptr;
        for (QWidget* candidate : window.findChildren<QWidget*>(name))
            if (!widget || candidate->isVisibleTo(&window))
                widget = candidate;
        ASSERT_NE(widget, nullptr) << name.toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->click();
        else
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    QString text(const QString& name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }
    QString toast() const
    {
        for (::Toast* t : window.findChildren<::Toast*>())
            if (t->isShowing())
                return t->text();
        return {};
    }
    QStringList hostMethods() const { return host.methods(kFinance); }
    int requestsTo(const QString& path) const
    {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.path == path;
        return n;
    }
    QList<fakehttp::Request> requests(const QString& path) const
    {
        QList<fakehttp::Request> out;
        for (const auto& r : server.requests())
            if (r.path == path)
                out << r;
        return out;
    }
};

} // namespace financerun
