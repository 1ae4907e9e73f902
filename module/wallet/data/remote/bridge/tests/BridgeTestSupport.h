#pragma once
// The bridge API fake on loopback behind the engine's gateway, and a way to
// run a gateway call to its end.
#include "EngineTestSupport.h"
#include "TestSupport.h"
#include "bridgefake/FakeBridgeApi.h"
#include "wallet/data/remote/bridge/BridgeApiGateway.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace bridgetest {

// Runs a task to its end on the event loop; its failure comes back as its message.
template <class T> std::optional<T> run(QCoro::Task<T>&& task, QString* failure = nullptr)
{
    std::optional<T> value;
    QString error;
    bool done = false;
    [](QCoro::Task<T> t, std::optional<T>* value, QString* error, bool* done) -> QCoro::Task<void> {
        try {
            value->emplace(co_await std::move(t));
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
        }
        *done = true;
    }(std::move(task), &value, &error, &done);
    EXPECT_TRUE(testsupport::runUntil([&] { return done; }, 20000));
    if (failure)
        *failure = error;
    return value;
}

inline QJsonObject route(
    const QString& from, const QString& to, const QString& usdt, const QString& contract, int status = 1)
{
    return QJsonObject { { QStringLiteral("fromChain"), from }, { QStringLiteral("toChain"), to },
        { QStringLiteral("usdtContractAddress"), usdt }, { QStringLiteral("contractAddress"), contract },
        { QStringLiteral("feeValue"), QStringLiteral("1") }, { QStringLiteral("minAmount"), QStringLiteral("10") },
        { QStringLiteral("maxAmount"), QStringLiteral("1000") }, { QStringLiteral("confirmBlocks"), 12 },
        { QStringLiteral("status"), status } };
}

class BridgeApiFixture : public ::testing::Test, protected wallettest::InEngine {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        in([this] {
            BridgeApiSwitchConfig config = BridgeApiSwitchConfig::configured();
            config.vesk.host = server.baseUrl();
            BridgeApiGateway::installSwitchConfig(config);
        });
    }

    fakehttp::HttpServer server;
    fakebridge::FakeBridgeApi api { server };
};

} // namespace bridgetest
