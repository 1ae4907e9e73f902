// The version 2 service opens the wallet client's library at its first
// connect, not with the module; without the library the connect fails and
// the log says why. Nothing in this test links the client library. Each case
// runs in a process of its own (as ctest runs them); in one process with the
// others the library may have been opened already.
#include "WcRelayFake.h"
#include "dapp/walletconnect/WalletConnectV2Service.h"
#include "harness/TestSupport.h"
#include "os/Clock.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A pairing URI of a dapp that never proposes: enough for the relay to subscribe.
QString pairingUri()
{
    QByteArray symKey(32, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(symKey.data()), 8);
    const QByteArray topic = QCryptographicHash::hash(symKey, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("wc:%1@2?relay-protocol=irn&symKey=%2&expiryTimestamp=%3")
        .arg(QString::fromLatin1(topic), QString::fromLatin1(symKey.toHex()))
        .arg(Clock::current().nowMs() / 1000 + 300);
}

struct Service {
    explicit Service(const QUrl& relay)
        : service(QStringLiteral("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266"), 56, pairingUri())
    {
        service.setClientSettings({ QStringLiteral("loopback"), relay, QStringLiteral("wc.test.library") });
        service.setStateSink([](QVariantMap) -> QCoro::Task<void> { co_return; });
        QObject::connect(&service, &WalletConnectClient::lifecycle,
            [this](const WalletConnectLifecycleEvent& e) { events << e.type; });
    }
    // Whether connect() failed; it runs on the event loop to its end.
    bool connectFails()
    {
        std::optional<bool> failed;
        [](WalletConnectV2Service* s, std::optional<bool>* out) -> QCoro::Task<void> {
            try {
                co_await s->connect();
                *out = false;
            } catch (const std::exception&) {
                *out = true;
            }
        }(&service, &failed);
        EXPECT_TRUE(testsupport::runUntil([&] { return failed.has_value(); }, 15000));
        return failed.value_or(false);
    }
    WalletConnectV2Service service;
    QList<WalletConnectLifecycleType> events;
};

TEST(WalletConnectLibrary, IsOpenedAtTheFirstConnectNotWithTheService)
{
    if (testsupport::isMapped("libAppWalletConnect"))
        GTEST_SKIP() << "another case of this process opened the library";
    ASSERT_FALSE(testsupport::isMapped("libtolvana_walletconnect")) << "the test links no client library";
    WcRelayFake relay;
    ASSERT_TRUE(relay.listen());

    Service s(relay.url());
    EXPECT_EQ(s.service._buildFallbackNamespaces().value(QStringLiteral("eip155")).accounts.size(), 1);
    EXPECT_FALSE(testsupport::isMapped("libtolvana_walletconnect")) << "a service not yet connected needs no client";

    ASSERT_FALSE(s.connectFails());
    EXPECT_TRUE(s.events.contains(WalletConnectLifecycleType::connected));
    EXPECT_TRUE(testsupport::isMapped("libAppWalletConnect"));
    EXPECT_TRUE(testsupport::isMapped("libtolvana_walletconnect"));
}

TEST(WalletConnectLibrary, WithoutTheLibraryTheConnectFailsAndTheLogSaysWhy)
{
    if (testsupport::isMapped("libAppWalletConnect"))
        GTEST_SKIP() << "another case of this process opened the library";
    const testsupport::EmptyBundle emptyBundle;
    testsupport::LogCapture log;

    Service s(QUrl(QStringLiteral("ws://127.0.0.1:9")));
    EXPECT_TRUE(s.connectFails());
    EXPECT_EQ(s.events, QList { WalletConnectLifecycleType::connecting }) << "failed as an unreachable relay fails";
    const QStringList why = log.lines().filter(QStringLiteral("WalletConnect v2: no wallet client library: "));
    ASSERT_EQ(why.size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(why.first().contains(QLatin1String("libAppWalletConnect.so"))) << why.first().toStdString();
    // The answers after a failed connect have no client to reach.
    QCoro::waitFor(s.service.approveSession(true, {}, 56));
    QCoro::waitFor(s.service.killSession());
    EXPECT_FALSE(testsupport::isMapped("libtolvana_walletconnect"));
}

} // namespace
