// The injected provider in a real web page on loopback: the cosmos and TON
// providers the configuration script publishes, and their requests through
// the page's handler and the dispatch to the answer the page settles with;
// the library's object standing for the wallet, and the provider's
// announcement to pages that look for wallets.
#include "PhoneRoot.h"
#include "ScriptedWallet.h"
#include "dapp/dialogs/DappRequestCheck.h"
#include "dapp/provider/DappProviderBridge.h"
#include "dapp/provider/DappReply.h"
#include "harness/EngineTestSupport.h"
#include "httpfake/HttpServer.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>
#include <iostream>

using namespace dapptest;

namespace {

class ProviderPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.route("GET", QStringLiteral("/"), [](const fakehttp::Request&) {
            return fakehttp::Response::make(
                200, "<!DOCTYPE html><html><head><title>Provider</title></head><body>page</body></html>", "text/html");
        });
        ASSERT_TRUE(server.listen());
        QString error;
        surface = veneer::WebSurface::create({}, {}, &parent, &error);
        ASSERT_TRUE(surface) << error.toStdString();
        auto* bridge = new DappProviderBridge(
            [this](QVariantMap r, QString origin) -> QCoro::Task<QString> {
                dispatched << r.value(QStringLiteral("network")).toString() + QLatin1Char(' ')
                        + r.value(QStringLiteral("name")).toString();
                dispatchedIds << r.value(QStringLiteral("id"));
                // A signature as the app would answer one, to see the cosmos rewrite.
                if (r.value(QStringLiteral("name")) == QLatin1String("signTransaction") && signCosmos)
                    co_return DappReply::response(QStringLiteral("cosmos"), r.value(QStringLiteral("id")),
                        DappReply::quoted(QStringLiteral("[\"c2lnbmF0dXJl\"]")));
                DappRequestContext c { r, origin, sheetContext, wallet.catalogue[1], walletAddress(), {}, {} };
                co_return co_await DAppFun::requestWallet(c, ports, session);
            },
            surface);
        // Ahead of the provider: what a page sees announced before its own scripts run.
        surface->addDocumentStartScript(QStringLiteral("announcements"),
            QStringLiteral("window.announced = []; window.addEventListener('eip6963:announceProvider',"
                           " e => window.announced.push(e.detail));"));
        bridge->install(surface, InjectJs::configOf(QString(), *wallet.catalogue[1]));
        surface->load(QUrl(server.baseUrl() + QStringLiteral("/")));
        ASSERT_TRUE(testsupport::runUntil([&] { return read("typeof window.keplr") == "object"; }, 20000))
            << "the provider was not injected";
    }

    QVariant read(const QString& expression)
    {
        std::optional<QVariant> out;
        surface->evaluate(expression, [&out](const QVariant& v) { out = v; });
        testsupport::runUntil([&] { return out.has_value(); }, 5000);
        return out.value_or(QVariant());
    }
    // Runs a promise in the page and waits for what it settled with, as JSON text.
    QString settle(const QString& promise)
    {
        start(promise);
        return settled();
    }
    // Starts a promise in the page; settled() waits for what it settled with.
    void start(const QString& promise)
    {
        read(QStringLiteral("window.out = undefined; Promise.resolve().then(() => %1).then("
                            "v => { window.out = JSON.stringify({ value: v }); },"
                            "e => { window.out = JSON.stringify({ error: String(e.message), code: e.code }); }); true")
                .arg(promise));
    }
    QString settled(int timeoutMs = 10000)
    {
        QString out;
        testsupport::runUntil(
            [&] {
                out = read(QStringLiteral("window.out || ''")).toString();
                return !out.isEmpty();
            },
            timeoutMs);
        return out;
    }

    fakehttp::HttpServer server;
    QWidget parent;
    veneer::WebSurface* surface = nullptr;
    ScriptedWallet wallet;
    std::shared_ptr<DappWallet> ports = wallet.ports();
    std::shared_ptr<DappSession> session = std::make_shared<DappSession>();
    QStringList dispatched;
    QVariantList dispatchedIds; // the ids of the requests the app was given, in turn
    bool signCosmos = false;
    QPointer<QWidget> sheetContext; // where the sheets open; none for the scripted ones
};

// The longest the main thread went without turning its event loop while it
// ran: a 1 ms timer that records the gaps between its ticks.
class StallMeter {
public:
    StallMeter()
    {
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        tick_.start();
    }
    qint64 longestMs() const { return std::max(longest_, clock_.elapsed() - last_); }

private:
    QElapsedTimer clock_;
    QTimer tick_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The confirmation sheets in a phone's root navigator, as the app has them.
struct Phone : wallettest::InEngine, screenstest::PhoneRoot {
    Phone()
    {
        setUp([&](const auto& f) { in(f); }, QStringLiteral("browser"));
    }
    template <typename W> W* find(const QString& name) const { return window.findChild<W*>(name); }
};

} // namespace

TEST_F(ProviderPage, PublishesTheCosmosAndTonProviders)
{
    const QJsonObject shown = QJsonDocument::fromJson(read(QStringLiteral(R"(JSON.stringify({
        keplr: window.keplr === window.nimbowallet.cosmos && window.nimbowallet.TrustCosmos === window.keplr,
        marks: [window.keplr.isKeplr, window.keplr.mode, window.keplr.version, window.keplr.providerNetwork],
        signers: [window.getOfflineSigner, window.getOfflineSignerOnlyAmino, window.getOfflineSignerAuto]
            .map(f => typeof f('cosmoshub-4').getAccounts),
        ton: window.ton === window.nimbowallet.ton && window.trustwalletTon.provider === window.ton,
        bridge: ['connect', 'restoreConnection', 'send', 'listen'].map(m => typeof window.trustwalletTon.tonconnect[m]),
        device: window.trustwalletTon.tonconnect.deviceInfo,
        walletBrowser: window.trustwalletTon.tonconnect.isWalletBrowser,
        webstore: typeof window.chrome.webstore }))"))
                                                          .toString()
                                                          .toUtf8())
                                  .object();
    EXPECT_TRUE(shown.value("keplr").toBool());
    EXPECT_EQ(shown.value("marks").toVariant().toList(), (QVariantList { true, "extension", "0.12.106", "cosmos" }));
    EXPECT_EQ(shown.value("signers").toVariant().toList(), (QVariantList { "function", "function", "function" }));
    EXPECT_TRUE(shown.value("ton").toBool());
    EXPECT_EQ(
        shown.value("bridge").toVariant().toList(), (QVariantList { "function", "function", "function", "function" }));
    const QJsonObject device = shown.value("device").toObject();
    EXPECT_EQ(device.value("appName").toString(), QStringLiteral("trustwalletTon"));
    EXPECT_EQ(device.value("maxProtocolVersion").toInt(), 2);
    EXPECT_EQ(QJsonDocument(device.value("features").toArray()).toJson(QJsonDocument::Compact),
        QByteArray(R"(["SendTransaction",{"maxMessages":4,"name":"SendTransaction"}])"));
    EXPECT_TRUE(shown.value("walletBrowser").toBool());
    EXPECT_EQ(shown.value("webstore").toString(), QStringLiteral("object"));
}

TEST_F(ProviderPage, CosmosAndTonRequestsAreAnsweredByTheDispatch)
{
    // The cosmos offline signer's accounts: the user connects the site.
    EXPECT_EQ(settle(QStringLiteral("window.getOfflineSigner('cosmoshub-4').getAccounts().then(a => a[0].address)")),
        QStringLiteral(R"({"value":"0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1"})"));
    EXPECT_EQ(wallet.sheets.size(), 1);
    EXPECT_TRUE(wallet.sheets.value(0).startsWith(QStringLiteral("connect ") + server.baseUrl()));

    // What the table does not serve them: the preset failure, and the TON
    // Connect bridge turns it into its own error event.
    EXPECT_EQ(settle(QStringLiteral("window.keplr.signAmino('cosmoshub-4', 'me', { memo: 'x' })")),
        QStringLiteral(R"({"error":"unsupported method","code":4200})"));
    EXPECT_EQ(settle(QStringLiteral("window.trustwalletTon.tonconnect.connect(2, { manifestUrl: 'm', items: [] })"
                                    ".then(e => [e.event, e.payload.code, e.payload.message])")),
        QStringLiteral(R"({"value":["connect_error",0,"unsupported method"]})"));
    EXPECT_EQ(settle(QStringLiteral("window.ton.send('eth_chainId')")), QStringLiteral(R"({"value":"0x38"})"));

    // A cosmos signature is settled as the signature and the document it signed.
    signCosmos = true;
    EXPECT_EQ(settle(QStringLiteral("window.keplr.signAmino('cosmoshub-4', 'me', { memo: 'x' })")),
        QStringLiteral(R"({"value":{"signature":"c2lnbmF0dXJl","signed":{"memo":"x"}}})"));

    // Permissions are answered inside the page and never reach the app.
    EXPECT_EQ(settle(QStringLiteral("window.ethereum.request({ method: 'wallet_requestPermissions' })")),
        QStringLiteral(R"({"value":null})"));
    EXPECT_EQ(dispatched,
        (QStringList { "cosmos requestAccounts", "cosmos signTransaction", "ton tonConnect_connect", "ton eth_chainId",
            "cosmos signTransaction" }));
}

// The page's promise is rejected with the code that says why: 4001 only
// when the person refused a sheet.
TEST_F(ProviderPage, EveryRefusalCarriesItsProviderErrorCode)
{
    const QString other = QStringLiteral("0x1111111111111111111111111111111111111111");
    struct Case {
        const char* what;
        QString request;
        QVariant answer; // what the sheets close with
        int code;
    };
    const QList<Case> cases {
        { "a refused connection", QStringLiteral("{ method: 'eth_requestAccounts' }"), false, 4001 },
        { "a chain id as a number",
            QStringLiteral("{ method: 'wallet_switchEthereumChain', params: [{ chainId: 56 }] }"), true, -32602 },
        { "a chain id without 0x",
            QStringLiteral("{ method: 'wallet_switchEthereumChain', params: [{ chainId: '38' }] }"), true, -32602 },
        { "an unknown chain", QStringLiteral("{ method: 'wallet_switchEthereumChain', params: [{ chainId: '0x89' }] }"),
            true, 4902 },
        { "an empty transaction", QStringLiteral("{ method: 'eth_sendTransaction', params: [{}] }"), true, -32602 },
        { "a value above 2^256",
            QStringLiteral("{ method: 'eth_sendTransaction', params: [{ to: '%1', value: '0x1%2' }] }")
                .arg(other, QString(64, QLatin1Char('0'))),
            true, -32602 },
        { "a negative value",
            QStringLiteral("{ method: 'eth_sendTransaction', params: [{ to: '%1', value: -1 }] }").arg(other), true,
            -32602 },
        { "a refused transaction",
            QStringLiteral("{ method: 'eth_sendTransaction', params: [{ to: '%1' }] }").arg(other), false, 4001 },
        { "a message for another account",
            QStringLiteral("{ method: 'personal_sign', params: ['0x6869', '%1'] }").arg(other), true, 4100 },
        { "typed data for another account",
            QStringLiteral("{ method: 'eth_signTypedData_v4', params: ['%1', '{}'] }").arg(other), true, 4100 },
        { "blind signing", QStringLiteral("{ method: 'eth_sign', params: ['%1', '0x12'] }").arg(other), true, 4200 },
        { "a message that is a number and an account that is an object",
            QStringLiteral("{ method: 'personal_sign', params: [123, {}] }"), true, -32602 },
        { "a message that is an object",
            QStringLiteral(
                "{ method: 'personal_sign', params: [{ a: 1 }, '0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1'] }"),
            true, -32602 },
    };
    for (const Case& c : cases) {
        wallet.answer = c.answer;
        const int sheetsBefore = int(wallet.sheets.size());
        const QJsonObject settled
            = QJsonDocument::fromJson(settle(QStringLiteral("window.ethereum.request(%1)").arg(c.request)).toUtf8())
                  .object();
        EXPECT_EQ(settled.value("code").toInt(), c.code) << c.what;
        // Only a refusal comes after a sheet.
        EXPECT_EQ(int(wallet.sheets.size()) > sheetsBefore, c.code == 4001) << c.what;
    }
}

TEST_F(ProviderPage, TheLibraryObjectAnswersForTheWalletAndTheProviderIsAnnouncedOnEveryRequest)
{
    const QJsonObject shown = QJsonDocument::fromJson(read(QStringLiteral(R"(JSON.stringify((() => {
        const atStart = window.announced.length;
        window.dispatchEvent(new Event('eip6963:requestProvider'));
        window.dispatchEvent(new Event('eip6963:requestProvider'));
        const first = window.announced[0], wallet = window.nimbowallet;
        return {
            announced: [atStart, window.announced.length],
            provider: window.announced.every(d => d.provider === window.ethereum && d.info === first.info),
            frozen: Object.isFrozen(first) && Object.isFrozen(first.info),
            info: [first.info.name, first.info.rdns, first.info.icon.split(',')[0]],
            uuid: /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(first.info.uuid),
            sameObject: window.nimboWallet === wallet,
            marks: [wallet.isNimbo, wallet.isNimboWallet],
            fromProvider: [wallet.chainId, wallet.networkVersion, wallet.address],
            passedThrough: wallet.ethereum === window.ethereum && typeof wallet.core === 'function',
            calls: ['enable', 'send', 'request', 'on', 'off'].map(m => typeof wallet[m]) }; })()))"))
                                                          .toString()
                                                          .toUtf8())
                                  .object();
    EXPECT_EQ(shown.value("announced").toVariant().toList(), (QVariantList { 1, 3 }))
        << "once at document start, then once per request";
    EXPECT_TRUE(shown.value("provider").toBool());
    EXPECT_TRUE(shown.value("frozen").toBool());
    EXPECT_EQ(shown.value("info").toVariant().toList(),
        (QVariantList { "Nimbo Wallet", "app.nimbo.wallet", "data:image/svg+xml;base64" }));
    EXPECT_TRUE(shown.value("uuid").toBool());
    EXPECT_TRUE(shown.value("sameObject").toBool());
    EXPECT_EQ(shown.value("marks").toVariant().toList(), (QVariantList { true, true }));
    EXPECT_EQ(shown.value("fromProvider").toVariant().toList(), (QVariantList { "0x38", "56", "" }))
        << "no address before the site is connected";
    EXPECT_TRUE(shown.value("passedThrough").toBool());
    EXPECT_EQ(shown.value("calls").toVariant().toList(),
        (QVariantList { "function", "function", "function", "function", "function" }));

    // The calls work taken off the object; what they change shows through it.
    EXPECT_EQ(settle(QStringLiteral("(send => send('net_version'))(window.nimbowallet.send)")),
        QStringLiteral(R"({"value":"56"})"));
    // Every answer names the account in the one form the wallet gave it.
    const QString account = QStringLiteral("0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1");
    EXPECT_EQ(settle(QStringLiteral("(enable => enable())(window.nimbowallet.enable)"
                                    ".then(() => window.nimbowallet.address)")),
        QStringLiteral(R"({"value":"%1"})").arg(account));
    EXPECT_EQ(settle(QStringLiteral("Promise.all([window.ethereum.request({ method: 'eth_requestAccounts' }),"
                                    " window.ethereum.request({ method: 'eth_accounts' }),"
                                    " window.ethereum.send({ method: 'eth_accounts' }).result,"
                                    " window.ethereum.selectedAddress])")),
        QStringLiteral(R"({"value":[["%1"],["%1"],["%1"],"%1"]})").arg(account));
    EXPECT_EQ(read(QStringLiteral("window.ethereum.emitChainChanged('0x1'), window.nimbowallet.chainId")).toString(),
        QStringLiteral("0x1"));
}

// A page's long message: refused past the bound before any sheet, shown
// cut with its length below it, and the main thread turns its loop all the
// while (the longest stop is reported, not judged: speed lives in bench/).
TEST_F(ProviderPage, ALongMessageIsShownCutAndAnOversizedOneRefusedWithoutStoppingTheApp)
{
    Phone phone;
    sheetContext = phone.home;
    ports->showSign = DappDialog::showSign;
    const QString account = QStringLiteral("0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1");
    // "a" repeated: a text of `bytes` characters, sent as its hex.
    const auto ask = [&](int bytes) {
        start(QStringLiteral(
            "window.ethereum.request({ method: 'personal_sign', params: ['0x' + '61'.repeat(%1), '%2'] })")
                .arg(bytes)
                .arg(account));
    };

    // 2 MB: refused as invalid in the page, before anything reaches the app.
    {
        StallMeter meter;
        ask(2 * 1024 * 1024);
        EXPECT_EQ(settled(30000),
            QStringLiteral(R"({"error":"invalid params: the request is longer than 300 KiB","code":-32602})"));
        std::cout << "longest main-thread stop for a 2 MB personal_sign: " << meter.longestMs() << " ms" << std::endl;
        RecordProperty("stall2MBms", int(meter.longestMs()));
    }
    // 4 MB of hex to recover a signer from, or to sign: the same refusal,
    // before the page's script reads the hex (no script error without a code).
    for (const char* method : { "personal_ecRecover", "personal_sign" }) {
        start(QStringLiteral("window.ethereum.request({ method: '%1', params: ['0x' + '61'.repeat(%2), '%3'] })")
                .arg(QLatin1String(method))
                .arg(4 * 1024 * 1024)
                .arg(account));
        EXPECT_EQ(settled(30000),
            QStringLiteral(R"({"error":"invalid params: the request is longer than 300 KiB","code":-32602})"))
            << method;
    }
    EXPECT_TRUE(dispatched.isEmpty());
    // A page that posts its 2 MB to the app itself, past the provider: the
    // megabytes stay in the page, and a short request posted after them is
    // the first to reach the app, whose loop turns all the while.
    {
        StallMeter meter;
        const auto post = [&](int id, const QString& data) {
            read(QStringLiteral("window.postMessage({ tolvanaHandler: 'nimbo', body: JSON.stringify({ id: %1,"
                                " name: 'signPersonalMessage', network: 'ethereum',"
                                " documentId: window.nimbowallet.documentId,"
                                " params: { data: %2, address: '%3' } }) }, '*'); true")
                    .arg(id)
                    .arg(data, account));
        };
        post(77, QStringLiteral("'0x' + '61'.repeat(%1)").arg(2 * 1024 * 1024));
        post(78, QStringLiteral("'0x6g'"));
        ASSERT_TRUE(testsupport::runUntil([&] { return dispatchedIds.contains(78); }, 30000));
        std::cout << "longest main-thread stop for a 2 MB personal_sign posted past the provider: " << meter.longestMs()
                  << " ms" << std::endl;
        RecordProperty("stall2MBpostedms", int(meter.longestMs()));
    }
    EXPECT_EQ(dispatchedIds, QVariantList { 78 }) << "the 2 MB reached the app";
    // 140 KiB: past what the wallet signs, refused by the app before any sheet.
    ask(140 * 1024);
    EXPECT_EQ(
        settled(30000), QStringLiteral(R"({"error":"invalid params: \"data\" is longer than 128 KiB","code":-32602})"));
    EXPECT_EQ(dispatched, QStringList(2, QStringLiteral("ethereum signPersonalMessage")));
    EXPECT_FALSE(phone.find<QWidget>(QStringLiteral("dappDialog.sign")));
    EXPECT_TRUE(wallet.sheets.isEmpty());

    // A short message and one of 100 KiB, under the bound: the long one's
    // sheet shows its start and its length, and both are signed whole.
    const auto sheetFor = [&](int bytes) {
        StallMeter meter;
        ask(bytes);
        const bool shown
            = testsupport::runUntil([&] { return phone.find<QWidget>(QStringLiteral("dappDialog.sign")); }, 30000);
        std::cout << "longest main-thread stop for the sheet of a " << bytes
                  << " byte personal_sign: " << meter.longestMs() << " ms" << std::endl;
        return shown;
    };
    ASSERT_TRUE(sheetFor(2));
    EXPECT_FALSE(phone.find<QWidget>(QStringLiteral("dappDialog.size"))) << "a short text is shown whole";
    phone.find<QPushButton>(QStringLiteral("dappDialog.confirm"))->click();
    EXPECT_EQ(settled(30000), QStringLiteral(R"({"value":"0xabcd"})"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !phone.find<QWidget>(QStringLiteral("dappDialog.sign")); }));
    phone.settle();
    ASSERT_TRUE(sheetFor(100 * 1024));
    auto* text = phone.find<QLabel>(QStringLiteral("dappDialog.text"));
    ASSERT_TRUE(text);
    EXPECT_EQ(
        text->property("value").toString(), QString(DappDialog::kShownSignChars, QLatin1Char('a')) + QChar(0x2026));
    auto* size = phone.find<QLabel>(QStringLiteral("dappDialog.size"));
    ASSERT_TRUE(size);
    EXPECT_TRUE(size->property("value").toString().contains(QLatin1String("102400")))
        << size->property("value").toString().toStdString();
    testsupport::screenshot(&phone.window, QStringLiteral("dapp-sign-long-message"));
    phone.find<QPushButton>(QStringLiteral("dappDialog.confirm"))->click();
    EXPECT_EQ(settled(30000), QStringLiteral(R"({"value":"0xabcd"})"));
    ASSERT_EQ(wallet.calls.size(), 2);
    EXPECT_EQ(wallet.calls.last().size(), QStringLiteral("personal 60 0x key").size() + 2 * 100 * 1024)
        << "the whole message is signed";

    // A message of the most the wallet signs has its sheet, shown as cut, and is signed whole.
    ASSERT_TRUE(testsupport::runUntil([&] { return !phone.find<QWidget>(QStringLiteral("dappDialog.sign")); }));
    phone.settle();
    ASSERT_TRUE(sheetFor(int(DappRequestCheck::kMaxMessageBytes)));
    EXPECT_EQ(phone.find<QLabel>(QStringLiteral("dappDialog.text"))->property("value").toString().size(),
        DappDialog::kShownSignChars + 1);
    EXPECT_TRUE(phone.find<QLabel>(QStringLiteral("dappDialog.size"))
            ->property("value")
            .toString()
            .contains(QString::number(DappRequestCheck::kMaxMessageBytes)));
    phone.find<QPushButton>(QStringLiteral("dappDialog.confirm"))->click();
    EXPECT_EQ(settled(30000), QStringLiteral(R"({"value":"0xabcd"})"));
    ASSERT_EQ(wallet.calls.size(), 3);
    EXPECT_EQ(wallet.calls.last().size(),
        QStringLiteral("personal 60 0x key").size() + 2 * DappRequestCheck::kMaxMessageBytes);
}
