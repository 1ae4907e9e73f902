#pragma once
// One engine with its finance client, the fake finance API, and the host's
// side of the finance channel answering from scripted token lists.
#include "FakeFinance.h"
#include "api/ApiService.h"
#include "api/TolvanaApiService.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

using shellapi::ApiReply;
using shellapi::TolvanaApiService;

namespace apitest {

const QString kFinance = QStringLiteral("com.oru.chat/finance");

struct ApiRun {
    testsupport::VirtualTime time;
    fakehttp::HttpServer server;
    fakefinance::FakeFinance finance { server };
    veneer::Engine engine { QStringLiteral("finance_engine") };
    QStringList authTokens; // successive "getAuthToken" answers (the last one repeats)
    QStringList refreshed; // successive "refreshAuthToken" answers
    QStringList hostCalls;

    ApiRun()
    {
        EXPECT_TRUE(server.listen());
        Config::instance().set(QStringLiteral("finance.apiBaseUrl"), server.baseUrl());
        Config::instance().set(QStringLiteral("shop.apiBaseUrl"), server.baseUrl());
        veneer::MethodChannel(engine.messenger(), kFinance)
            .setMethodCallHandler([this](const veneer::MethodCall& call, veneer::MethodReply reply) {
                hostCalls << call.method;
                if (call.method == QLatin1String("getAuthToken"))
                    reply.success(authTokens.size() > 1 ? authTokens.takeFirst() : authTokens.value(0));
                else if (call.method == QLatin1String("getRefreshToken"))
                    reply.success(QStringLiteral("refresh"));
                else if (call.method == QLatin1String("refreshAuthToken"))
                    refresh(reply);
                else if (call.method == QLatin1String("navigateToLogin"))
                    reply.success(true);
                else
                    reply.notImplemented();
            });
    }
    ~ApiRun() { Config::instance().reload(); }

    // The host renews through its own back end, which may take a while; from
    // then on it serves the renewed token, as the real host does.
    void refresh(veneer::MethodReply reply)
    {
        if (onRefresh)
            onRefresh();
        const QString renewed = refreshed.isEmpty() ? QString() : refreshed.takeFirst();
        const auto answer = [this, reply, renewed] {
            if (!renewed.isEmpty())
                authTokens = { renewed };
            reply.success(renewed);
        };
        if (refreshDelayMs > 0)
            Clock::current().schedule(refreshDelayMs, answer);
        else
            answer();
    }
    qint64 refreshDelayMs = 0;
    std::function<void()> onRefresh; // runs when the host is asked to renew

    TolvanaApiService& api()
    {
        veneer::EngineContext::Scope scope(engine.context());
        return TolvanaApiService::instance();
    }
    // Starts the code request in the engine and runs network and virtual time until it ends.
    std::optional<ApiReply> getEmailCode(const QString& email = QStringLiteral("a@b.co"))
    {
        std::optional<ApiReply> result;
        start(email, &result);
        finish(result);
        return result;
    }
    void start(const QString& email, std::optional<ApiReply>* result)
    {
        veneer::EngineContext::Scope scope(engine.context());
        [](TolvanaApiService& api, QString email, std::optional<ApiReply>* out) -> QCoro::Task<void> {
            *out = co_await api.getEmailCode(email, QStringLiteral("register-login"));
        }(TolvanaApiService::instance(), email, result);
    }
    void finish(const std::optional<ApiReply>& result)
    {
        for (int i = 0; i < 2000 && !result; ++i) {
            time.advance(10);
            testsupport::runUntil([&] { return result.has_value(); }, 5);
        }
    }
    // Runs one operation in the engine until it answers.
    std::optional<ApiReply> call(std::function<QCoro::Task<ApiReply>(TolvanaApiService&)> operation)
    {
        std::optional<ApiReply> result;
        {
            veneer::EngineContext::Scope scope(engine.context());
            [](TolvanaApiService& api, std::function<QCoro::Task<ApiReply>(TolvanaApiService&)> op,
                std::optional<ApiReply>* out) -> QCoro::Task<void> {
                *out = co_await op(api);
            }(TolvanaApiService::instance(), std::move(operation), &result);
        }
        finish(result);
        return result;
    }
    // Runs one shop operation in the engine until it answers.
    std::optional<ApiReply> shop(std::function<QCoro::Task<ApiReply>(shellapi::ApiService&)> operation)
    {
        std::optional<ApiReply> result;
        shopStart(std::move(operation), &result);
        finish(result);
        return result;
    }
    void shopStart(
        std::function<QCoro::Task<ApiReply>(shellapi::ApiService&)> operation, std::optional<ApiReply>* result)
    {
        veneer::EngineContext::Scope scope(engine.context());
        [](shellapi::ApiService& api, std::function<QCoro::Task<ApiReply>(shellapi::ApiService&)> op,
            std::optional<ApiReply>* out) -> QCoro::Task<void> {
            *out = co_await op(api);
        }(shellapi::ApiService::instance(), std::move(operation), result);
    }
    shellapi::ApiService& shopApi()
    {
        veneer::EngineContext::Scope scope(engine.context());
        return shellapi::ApiService::instance();
    }
    QString valid() { return finance.issueTokens(QStringLiteral("a@b.co")).value("token").toString(); }
    QString revoked()
    {
        const QString token = valid();
        finance.revoke(token);
        return token;
    }
    QList<QByteArray> bearers() const
    {
        QList<QByteArray> out;
        for (const QByteArray& auth : finance.authorizationsSeen())
            out << auth.mid(7);
        return out;
    }
};

} // namespace apitest
