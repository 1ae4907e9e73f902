#include "WalletConnectPage.h"

#include "dapp/walletconnect/WCConfig.h"
#include "dapp/walletconnect/WalletConnectPrompts.h"
#include "dapp/walletconnect/WalletConnectRequestParser.h"
#include "dapp/walletconnect/WalletConnectSessionStorage.h"
#include "dapp/walletconnect/WalletConnectV1Client.h"
#include "dapp/walletconnect/WalletConnectV2Service.h"
#include "kit/CustomPop.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/sdk/NimboWalletWcObserver.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/widgets/LoadingWidget.h"
#include "wallet/widgets/WalletDialogs.h"
#include "wallet/widgets/WalletToasts.h"
#include "wallet/widgets/WrapperImage.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

WalletConnectPage::ClientFactory& clientFactory()
{
    static WalletConnectPage::ClientFactory factory;
    return factory;
}

WalletConnectPage::PortsFactory& portsFactory()
{
    static WalletConnectPage::PortsFactory factory;
    return factory;
}

// The observer is the engine's: reports made outside its dispatch (after a
// wait, from a signal) run inside it.
void report(const shell::EngineRef& engine, const QString& kind, QVariantMap data = {})
{
    if (!engine)
        return;
    engine.run([&] { NimboWalletWcObserver::emitEvent({ kind, std::move(data), {} }); });
}

QVariantMap lifecycleData(const WalletConnectLifecycleEvent& event)
{
    QVariantMap data { { QStringLiteral("type"), toString(event.type) } };
    if (event.message)
        data.insert(QStringLiteral("message"), *event.message);
    if (event.topic)
        data.insert(QStringLiteral("topic"), *event.topic);
    if (event.errorCode)
        data.insert(QStringLiteral("errorCode"), *event.errorCode);
    return data;
}

QLabel* plainLabel(const QString& text, const QColor& color, int size, bool bold, const QString& name = {})
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(kit::textStyle(color, size, bold ? 600 : 0));
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace

WalletConnectPage::WalletConnectPage(QString uri, std::shared_ptr<ChainBean> chain,
    std::shared_ptr<AddressBean> address, AccountBean account, KeyReader keyOf, QWidget* parent)
    : QWidget(parent)
    , routeUri_(std::move(uri))
    , chain_(std::move(chain))
    , address_(std::move(address))
    , account_(std::move(account))
    , keyOf_(std::move(keyOf))
{
    setObjectName(QStringLiteral("WalletConnectPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(defaultAppBar(this, QStringLiteral("WalletConnect")));
    body_ = new QStackedWidget(this);
    auto* loading = new LoadingWidget;
    loading->setObjectName(QStringLiteral("walletConnect.loading"));
    body_->addWidget(loading);
    column->addWidget(body_, 1);
    // Started once the page is on its navigator: a refusal found at once
    // (nothing stored, no valid text) must close this page, not the one below.
    QPointer<WalletConnectPage> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                _initWalletConnect(self);
        },
        Qt::QueuedConnection);
}

WalletConnectPage::~WalletConnectPage()
{
    closing_ = true;
    if (client_) {
        WalletConnectClient* client = client_;
        // Not awaited: the connection is released with the page.
        [](QPointer<WalletConnectClient> c) -> QCoro::Task<void> {
            if (c)
                co_await c->disconnect();
        }(client);
    }
}

void WalletConnectPage::setClientFactory(ClientFactory factory)
{
    clientFactory() = std::move(factory);
}

void WalletConnectPage::setPortsFactory(PortsFactory factory)
{
    portsFactory() = std::move(factory);
}

void WalletConnectPage::toast(const QString& text)
{
    WalletToasts::showTipToast(this, text);
}

void WalletConnectPage::close()
{
    if (closing_)
        return;
    closing_ = true;
    kit::CustomPop::pop(this);
}

QCoro::Task<WalletConnectClient*> WalletConnectPage::buildClientWithFallback(
    QWidget* page, QString uri, QString address, qint64 networkId)
{
    QPointer<QWidget> owner(page);
    if (WalletConnectSessionStorage::isWalletConnectV2Uri(uri)) {
        auto* service = new WalletConnectV2Service(address, networkId, uri, page);
        QPointer<WalletConnectV2Service> guard(service);
        std::optional<QString> failure;
        try {
            co_await service->connect();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!owner || !guard)
            throw std::runtime_error("the page went away");
        if (!failure)
            co_return service;
        report(shell::EngineRef::of(owner), QStringLiteral("v2Failed"), { { QStringLiteral("error"), *failure } });
        Log::info(QStringLiteral("WalletConnect version 2 failed: ") + *failure);
        service->deleteLater();
    }
    const WCConfig config = WCConfig::fromUrl(uri);
    co_return new WalletConnectV1Client(new WalletConnectWs(config), page);
}

QCoro::Task<void> WalletConnectPage::_initWalletConnect(QPointer<WalletConnectPage> self)
{
    const shell::EngineRef engine = self->engine_;
    try {
        const std::optional<QString> stored
            = co_await engine.run([] { return WalletConnectSessionStorage::loadSessionUri(); });
        if (!self)
            co_return;
        self->uri_ = !self->routeUri_.isEmpty() ? self->routeUri_ : stored.value_or(QString());
        if (!WalletConnectSessionStorage::isValidWalletConnectUri(self->uri_)) {
            report(engine, QStringLiteral("invalidUri"));
            self->toast(engine.run([] { return shell::S().text(QStringLiteral("walletConnect.invalidSession")); }));
            self->close();
            co_return;
        }
        if (!supportsWalletConnectAccount(self->account_)) {
            report(engine, QStringLiteral("multisig"));
            self->toast(engine.run([] { return shell::S().text(QStringLiteral("walletConnect.multisig")); }));
            self->close();
            co_return;
        }
        [](QPointer<WalletConnectPage> self, shell::EngineRef engine) -> QCoro::Task<void> {
            const std::optional<QVariantMap> meta
                = co_await engine.run([] { return WalletConnectSessionStorage::loadPeerMeta(); });
            if (self && meta && !self->peerMeta_) {
                self->peerMeta_ = meta;
                self->render();
            }
        }(self, engine);
        // Started inside the engine: the clients read the wallet's settings as they are made.
        QCoro::Task<WalletConnectClient*> building = engine.run([&] {
            return clientFactory()
                ? clientFactory()(self, self->uri_)
                : buildClientWithFallback(self, self->uri_, self->address_->address, self->chain_->networkId);
        });
        WalletConnectClient* client = co_await std::move(building);
        if (!self) {
            co_return;
        }
        self->client_ = client;
        WalletConnectRequests::Ports ports
            = engine.run([&] { return portsFactory() ? portsFactory()(self) : walletPorts(self); });
        auto* requests
            = new WalletConnectRequests(client, self->address_->address, self->chain_->networkId, ports, self);
        self->requests_ = requests;
        connect(client, &WalletConnectClient::lifecycle, self,
            [page = self.data(), engine](const WalletConnectLifecycleEvent& e) {
                report(engine, QStringLiteral("lifecycle"), lifecycleData(e));
                // A dapp that ends a version 2 session leaves nothing to show.
                if (e.type == WalletConnectLifecycleType::disconnected && e.topic && page->peerMeta_)
                    closeAfterClearing(page);
            });
        connect(client, &WalletConnectClient::message, requests, &WalletConnectRequests::handle);
        connect(requests, &WalletConnectRequests::peerMetaChanged, self,
            [page = self.data()](const QVariantMap& meta, bool show) {
                page->peerMeta_ = meta;
                if (show)
                    page->render();
            });
        connect(
            requests, &WalletConnectRequests::approved, self, [page = self.data(), engine](const QVariantMap& meta) {
                // Not awaited; failures only logged.
                [](QVariantMap meta, QString uri, shell::EngineRef engine) -> QCoro::Task<void> {
                    try {
                        co_await engine.run([&] { return WalletConnectSessionStorage::saveSession(meta, uri); });
                    } catch (const std::exception& e) {
                        Log::error(QStringLiteral("WalletConnect session not stored: ") + QString::fromUtf8(e.what()));
                    }
                }(meta, page->uri_, engine);
            });
        connect(requests, &WalletConnectRequests::signedOne, self, [page = self.data()] {
            ++page->signedCount_;
            page->render();
        });
        connect(requests, &WalletConnectRequests::closeRequested, self, [page = self.data()](bool clear) {
            if (clear)
                closeAfterClearing(page);
            else
                page->close();
        });
        connect(requests, &WalletConnectRequests::answered, self, [engine](const QString& method) {
            report(engine, QStringLiteral("answered"), { { QStringLiteral("method"), method } });
        });
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        Log::error(QStringLiteral("WalletConnect failed: ") + QString::fromUtf8(e.what()));
        self->toast(engine.run([] { return shell::S().text(QStringLiteral("walletConnect.connectFailed")); }));
        report(engine, QStringLiteral("connectFailed"), { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
        self->close();
    }
}

QCoro::Task<void> WalletConnectPage::closeAfterClearing(QPointer<WalletConnectPage> self)
{
    if (!self || self->closing_)
        co_return;
    const shell::EngineRef engine = self->engine_;
    co_await engine.run([] { return WalletConnectSessionStorage::clearSession(); });
    if (self)
        self->close();
}

QCoro::Task<void> WalletConnectPage::disconnectPressed(QPointer<WalletConnectPage> self)
{
    if (!self)
        co_return;
    // Waited for: closing the page releases the connection, and the dapp must
    // hear the end first.
    if (QPointer<WalletConnectClient> client = self->client_) {
        try {
            co_await client->killSession();
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("WalletConnect kill failed: ") + QString::fromUtf8(e.what()));
        }
    }
    co_await closeAfterClearing(self);
}

void WalletConnectPage::render()
{
    if (!peerMeta_)
        return;
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    if (connected_) {
        body_->removeWidget(connected_);
        connected_->deleteLater();
    }
    connected_ = new QWidget;
    connected_->setObjectName(QStringLiteral("walletConnect.connected"));
    auto* column = new QVBoxLayout(connected_);
    column->setContentsMargins(20, 20, 20, 30);
    column->setSpacing(8);
    const QVariantMap& meta = *peerMeta_;
    const QStringList icons = meta.value(QStringLiteral("icons")).toStringList();
    auto* icon = new WrapperImage(icons.value(0), 100, 100, Qt::KeepAspectRatioByExpanding);
    icon->setObjectName(QStringLiteral("walletConnect.icon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    const auto row = [&](const QString& source, const QString& value, const QString& name) {
        // text-check: allow (the wallet catalogue's source keys, passed in below)
        column->addWidget(plainLabel(i18nIn(this, source), theme.secondaryText(), 14, false));
        column->addWidget(plainLabel(value, theme.mainText(), 16, true, name));
        column->addSpacing(8);
    };
    // text-check: allow (the wallet catalogue's source key)
    row(QStringLiteral("应用名称"), meta.value(QStringLiteral("name")).toString(),
        QStringLiteral("walletConnect.name"));
    // text-check: allow (the wallet catalogue's source key)
    row(QStringLiteral("执行地址"), WalletConnectPrompts::breakable(address_->address),
        QStringLiteral("walletConnect.address"));
    // text-check: allow (the wallet catalogue's source key)
    row(QStringLiteral("链接到"), meta.value(QStringLiteral("url")).toString(), QStringLiteral("walletConnect.url"));
    // text-check: allow (the wallet catalogue's source key)
    row(QStringLiteral("已签交易数"), QString::number(signedCount_), QStringLiteral("walletConnect.signed"));
    column->addStretch(1);
    QPointer<WalletConnectPage> self(this);
    // text-check: allow (the wallet catalogue's source key)
    auto* button
        = kit::primarySubmitButton([self] { disconnectPressed(self); }, i18nIn(this, QStringLiteral("断开链接")));
    button->setObjectName(QStringLiteral("walletConnect.disconnect"));
    column->addWidget(button);
    body_->addWidget(connected_);
    body_->setCurrentWidget(connected_);
}

WalletConnectRequests::Ports WalletConnectPage::walletPorts(WalletConnectPage* page)
{
    const shell::EngineRef engine = page->engine_;
    ChainService* chains = &WalletEngine::current().chainService();
    RpcService* rpc = &WalletEngine::current().rpcService();
    const std::shared_ptr<ChainBean> chain = page->chain_;
    const std::shared_ptr<AddressBean> address = page->address_;
    QPointer<WalletConnectPage> self(page);
    auto loading = std::make_shared<QPointer<QWidget>>();
    const auto origin = [self] {
        return self && self->peerMeta_ ? self->peerMeta_->value(QStringLiteral("url")).toString() : QString();
    };
    WalletConnectRequests::Ports ports;
    ports.confirmSession = [self, address](QVariantMap meta) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await WalletConnectPrompts::confirmSession(self, meta, address->address);
    };
    ports.confirmSign = [self, origin, chain](QString content) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await WalletConnectPrompts::confirmSign(self, content, origin(), chain->chainName);
    };
    ports.confirmSend = [self, origin, chain](WalletConnectRequests::BigInt fee, QVariantMap tx) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await WalletConnectPrompts::confirmSend(self, chain->symbol, fee, tx, origin(), chain->chainName);
    };
    ports.fee = [rpc, chain, engine](std::optional<WalletConnectRequests::BigInt> gas) {
        return engine.run([&] { return rpc->getGas(chain->cId, gas); });
    };
    // The address's key, read from the wallet when the address came without it.
    const auto keyOf = [address, reader = page->keyOf_]() -> QCoro::Task<PrivateKey> {
        if (address->privateKey.isValid() || !reader)
            co_return address->privateKey;
        co_return co_await reader(address->aaId);
    };
    ports.send = [chains, chain, address, engine, keyOf](QVariantMap tx) -> QCoro::Task<QString> {
        // Only the wallet's own address may be the sender.
        const QString from = tx.value(QStringLiteral("from")).toString();
        if (!from.isEmpty() && from.compare(address->address, Qt::CaseInsensitive) != 0)
            throw std::invalid_argument("the sender is not this wallet");
        // A plain transfer carries no call data; the signer takes it as empty.
        if (tx.value(QStringLiteral("data")).toString().isEmpty())
            tx.insert(QStringLiteral("data"), QStringLiteral("0x"));
        const PrivateKey key = co_await keyOf();
        co_return co_await engine.run([&] { return chains->sendSignTransaction(chain->cId, key, tx); });
    };
    ports.sign = [chains, chain, engine, keyOf](QString method, QString content) -> QCoro::Task<QString> {
        const PrivateKey key = co_await keyOf();
        if (method == QLatin1String("personal_sign"))
            co_return co_await engine.run([&] { return chains->signPersonMessage(chain->chainId, content, key); });
        co_return co_await engine.run([&] { return chains->signMessage(chain->chainId, content, key); });
    };
    ports.signTypedData = [keyOf](QString method, QString content) -> QCoro::Task<QString> {
        const PrivateKey key = co_await keyOf();
        co_return WalletConnectPrompts::signTypedData(method, content, key);
    };
    ports.showLoading = [self, loading] {
        if (self)
            *loading = showLoadingDialog(self);
    };
    ports.hideLoading = [loading] { closeLoadingDialog(*loading); };
    return ports;
}
