#include "WalletConnectRequests.h"

#include "dapp/dialogs/DappRequestCheck.h"
#include "dapp/dialogs/SignText.h"
#include "dapp/walletconnect/WalletConnectPrompts.h"
#include "dapp/walletconnect/WalletConnectRequestParser.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcRequests, "tolvana.walletconnect")

std::optional<qint64> idOf(const QVariantMap& message)
{
    bool ok = false;
    const qint64 id = message.value(QStringLiteral("id")).toString().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The provider error codes (EIP-1193, EIP-3326) of the refusals.
constexpr int kUnsupported = 4200;
constexpr int kUnknownChain = 4902;
constexpr int kInternal = -32603;

} // namespace

WalletConnectRequests::WalletConnectRequests(
    WalletConnectClient* client, QString address, qint64 networkId, Ports ports, QObject* parent)
    : QObject(parent)
    , client_(client)
    , address_(std::move(address))
    , networkId_(networkId)
    , ports_(std::move(ports))
{
}

void WalletConnectRequests::handle(const QVariantMap& message)
{
    const QVariant methodValue = message.value(QStringLiteral("method"));
    const QString method = methodValue.isNull() ? QString() : methodValue.toString();
    const QVariant params = message.value(QStringLiteral("params"));
    const Id id = idOf(message);
    QPointer<WalletConnectRequests> self(this);
    QCoro::Task<void> flow = [&]() -> QCoro::Task<void> {
        if (method == QLatin1String("wc_sessionRequest"))
            return session(self, params.toList());
        if (method == QLatin1String("eth_sendTransaction"))
            return transaction(self, params, id);
        // Raw bytes signed by the account's key can be a transaction hash: eth_sign
        // is refused as the page's provider refuses it, before any prompt.
        if (method == QLatin1String("personal_sign") || method == QLatin1String("eth_signTypedData")
            || method == QLatin1String("eth_signTypedData_v4"))
            return signing(self, method, params, id);
        if (method == QLatin1String("wallet_switchEthereumChain"))
            return switchChain(self, params, id);
        if (method == QLatin1String("wallet_addEthereumChain"))
            return reject(self, QStringLiteral("wallet_addEthereumChain is not supported"), id, kUnsupported);
        if (method == QLatin1String("wc_sessionUpdate"))
            return sessionUpdate(self, params.toList());
        return reject(self,
            QStringLiteral("unsupported method: ")
                + (message.contains(QStringLiteral("method")) && !method.isEmpty() ? method
                                                                                   : QStringLiteral("unknown")),
            id, kUnsupported);
    }();
    const bool reported = method != QLatin1String("wc_sessionRequest") && method != QLatin1String("wc_sessionUpdate");
    // Each flow runs on its own; a failure is logged, never thrown to the loop.
    [](QCoro::Task<void> task, QPointer<WalletConnectRequests> self, QString method, bool report) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const std::exception& e) {
            qCWarning(lcRequests) << "request" << method << "failed:" << e.what();
        }
        if (self && report)
            emit self->answered(method);
    }(std::move(flow), self, method, reported);
}

QCoro::Task<void> WalletConnectRequests::reject(
    QPointer<WalletConnectRequests> self, std::optional<QString> message, Id id, int code)
{
    if (!self || !self->client_)
        co_return;
    co_await self->client_->rejectRequest(message, id, code);
}

QCoro::Task<void> WalletConnectRequests::session(QPointer<WalletConnectRequests> self, QVariantList params)
{
    const QVariantMap peerMeta
        = params.isEmpty() ? QVariantMap() : params.first().toMap().value(QStringLiteral("peerMeta")).toMap();
    emit self->peerMetaChanged(peerMeta, false);
    const bool approved = co_await self->ports_.confirmSession(peerMeta);
    if (!self || !self->client_)
        co_return;
    // Not awaited: a refusal goes out while the page closes.
    [](QPointer<WalletConnectClient> client, bool approved, QString address, qint64 chain) -> QCoro::Task<void> {
        try {
            if (client)
                co_await client->approveSession(approved, { address }, chain);
        } catch (const std::exception& e) {
            qCWarning(lcRequests) << "session answer failed:" << e.what();
        }
    }(self->client_, approved, self->address_, self->networkId_);
    if (!approved) {
        emit self->closeRequested(false);
        co_return;
    }
    emit self->peerMetaChanged(peerMeta, true);
    emit self->approved(peerMeta);
}

QCoro::Task<void> WalletConnectRequests::transaction(QPointer<WalletConnectRequests> self, QVariant params, Id id)
{
    const std::optional<QVariantMap> given = WalletConnectRequestParser::extractTransactionParams(params);
    if (!given) {
        co_await reject(self, QStringLiteral("invalid transaction params"), id, DappRequestError::kInvalidParams);
        co_return;
    }
    // Every field is checked, and read once, before the fee or the sheet:
    // the sheet and the signer get the same texts.
    QVariantMap tx;
    std::optional<DappRequestError> refused;
    try {
        tx = DappRequestCheck::transaction(*given, self->address_, self->networkId_);
    } catch (const DappRequestError& e) {
        refused = e;
    }
    if (refused) {
        co_await reject(self, QString::fromUtf8(refused->what()), id, refused->code());
        co_return;
    }
    bool loading = false;
    try {
        self->ports_.showLoading();
        loading = true;
        const BigInt fee = co_await self->ports_.fee(DappRequestCheck::gasLimit(tx));
        if (!self)
            co_return;
        self->ports_.hideLoading();
        loading = false;
        const bool confirmed = co_await self->ports_.confirmSend(fee, tx);
        if (!self)
            co_return;
        if (!confirmed) {
            co_await reject(self, std::nullopt, id);
            co_return;
        }
        const QString hash = co_await self->ports_.send(tx);
        if (!self || !self->client_)
            co_return;
        co_await self->client_->request(hash, id);
        if (!self)
            co_return;
        emit self->signedOne();
        co_return;
    } catch (const std::exception& e) {
        qCWarning(lcRequests) << "transaction failed:" << e.what();
    }
    if (!self)
        co_return;
    if (loading)
        self->ports_.hideLoading();
    co_await reject(self, QStringLiteral("send transaction failed"), id, kInternal);
}

QCoro::Task<void> WalletConnectRequests::signing(
    QPointer<WalletConnectRequests> self, QString method, QVariant params, Id id)
{
    // Messages and typed data go the same way; only the signer and the refusals differ.
    const bool typed = method.startsWith(QLatin1String("eth_signTypedData"));
    const std::optional<QString> content = WalletConnectRequestParser::extractSignContent(method, params);
    if (!content || content->isEmpty()) {
        co_await reject(self,
            typed ? QStringLiteral("invalid typed data params") : QStringLiteral("invalid sign params"), id,
            DappRequestError::kInvalidParams);
        co_return;
    }
    // The message must be one the signer reads; the account the request
    // names (personal_sign's second parameter, the others' first) must be
    // the wallet's; typed data must hash, and its domain must name this
    // chain, before the user is asked.
    std::optional<DappRequestError> refused;
    try {
        const QVariantList list = params.toList();
        const bool personal = method == QLatin1String("personal_sign");
        // A message is a hex text the signer reads, of a size a person can be shown.
        if (!typed)
            DappRequestCheck::message(list.value(personal ? 0 : 1), "message");
        DappRequestCheck::account(list.value(personal ? 1 : 0), self->address_);
        if (typed) {
            WalletConnectPrompts::typedDataDigest(method, *content);
            if (method == QLatin1String("eth_signTypedData_v4"))
                DappRequestCheck::typedDataChain(*content, self->networkId_);
        }
    } catch (const DappRequestError& e) {
        refused = e;
    } catch (const std::invalid_argument& e) {
        refused = DappRequestError(DappRequestError::kInvalidParams,
            QStringLiteral("typed data parse failed: ") + QString::fromUtf8(e.what()));
    }
    if (refused) {
        co_await reject(self, QString::fromUtf8(refused->what()), id, refused->code());
        co_return;
    }
    // The whole message is read apart from the main thread; the sheet shows its start.
    const QString shown
        = method == QLatin1String("personal_sign") ? co_await SignText::readableAsync(*content) : *content;
    if (!self)
        co_return;
    const bool confirmed = co_await self->ports_.confirmSign(shown);
    if (!self)
        co_return;
    if (!confirmed) {
        co_await reject(self, std::nullopt, id);
        co_return;
    }
    QString signature;
    try {
        signature
            = co_await (typed ? self->ports_.signTypedData(method, *content) : self->ports_.sign(method, *content));
    } catch (const std::exception& e) {
        qCWarning(lcRequests) << method << "failed:" << e.what();
    }
    if (!self || !self->client_)
        co_return;
    if (signature.isEmpty()) {
        co_await reject(
            self, typed ? QStringLiteral("typed data parse failed") : QStringLiteral("sign failed"), id, kInternal);
        co_return;
    }
    co_await self->client_->request(QStringLiteral("0x") + signature, id);
    if (self)
        emit self->signedOne();
}

QCoro::Task<void> WalletConnectRequests::switchChain(QPointer<WalletConnectRequests> self, QVariant params, Id id)
{
    const std::optional<qint64> chain = WalletConnectRequestParser::extractSwitchChainId(params);
    if (!chain) {
        co_await reject(self, QStringLiteral("invalid switch chain params"), id, DappRequestError::kInvalidParams);
        co_return;
    }
    // The wallet never changes its network for a dapp: only the current one is accepted.
    if (*chain == self->networkId_) {
        if (self->client_)
            co_await self->client_->requestDynamic(QJsonValue(), id);
        co_return;
    }
    co_await reject(self, QStringLiteral("unsupported chain, please switch in wallet app"), id, kUnknownChain);
}

QCoro::Task<void> WalletConnectRequests::sessionUpdate(QPointer<WalletConnectRequests> self, QVariantList params)
{
    const QVariant approved = params.isEmpty() ? QVariant() : params.first().toMap().value(QStringLiteral("approved"));
    if (approved.typeId() != QMetaType::Bool || approved.toBool())
        co_return;
    if (self->client_)
        co_await self->client_->killSession();
    if (self)
        emit self->closeRequested(true);
}
