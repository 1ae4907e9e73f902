#include "DAppFun.h"

#include "dapp/dialogs/DappRequestCheck.h"
#include "dapp/dialogs/SignText.h"
#include "dapp/provider/DappReply.h"
#include "dapp/provider/InjectJs.h"
#include "os/Log.h"
#include "wallet/service/signer/EoaSigner.h"
#include "wallet/service/signer/TypedDataHash.h"
#include "wallet/utils/AmountFormatter.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <array>
#include <utility>

namespace {

using BigInt = DAppFun::BigInt;

constexpr qint64 kEthereumCoinType = 60;
constexpr qint64 kSolanaCoinType = 501;
constexpr qint64 kSolanaNetworkId = 101;

const std::array<QString, 4> kServedToOtherNetworks { QStringLiteral("eth_chainId"), QStringLiteral("requestAccounts"),
    QStringLiteral("eth_accounts"), QStringLiteral("eth_requestAccounts") };

QString jsonText(const QVariant& value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

// A value the way the page sent it, as text (numbers without a fraction as integers).
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double) {
        if (const std::optional<qint64> whole = DappRequestCheck::wholeNumber(value.toDouble()))
            return QString::number(*whole);
    }
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList)
        return jsonText(value);
    return value.toString();
}

// About how many characters a value's texts hold, without writing it out.
qsizetype textSize(const QVariant& value)
{
    qsizetype size = 0;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            size += it.key().size() + textSize(it.value());
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList())
            size += textSize(item);
    } else {
        size = value.typeId() == QMetaType::QString ? value.toString().size() : 8;
    }
    return size;
}

// The request for the log: its parameters only while they are short, so
// that a page's megabytes are neither written out nor logged.
QString logText(const QVariantMap& request)
{
    const qsizetype size = textSize(request.value(QStringLiteral("params")));
    if (size <= 4096)
        return jsonText(request);
    QVariantMap shown = request;
    shown.insert(QStringLiteral("params"), QStringLiteral("(about %1 characters)").arg(size));
    return jsonText(shown);
}

bool present(const QVariantMap& map, const char* key)
{
    const QVariant v = map.value(QLatin1String(key));
    return v.isValid() && !v.isNull();
}

// A sheet's answer: only true is a yes.
bool confirmed(const QVariant& answer)
{
    return answer.typeId() == QMetaType::Bool && answer.toBool();
}

// The provider error codes (EIP-1193, EIP-3326) and their messages.
struct Failure {
    int code;
    const char* message;
};
constexpr Failure kRefused { 4001, "user cancel" }; // only when the person refused a sheet
constexpr Failure kUnsupported { 4200, "unsupported method" };
constexpr Failure kNoEvmNetwork { 4900, "the browser is not on an EVM network" };
constexpr Failure kUnknownChain { 4902, "unrecognized chain id" };
constexpr Failure kInvalidParams { DappRequestError::kInvalidParams, "invalid params" };
constexpr Failure kInternal { -32603, "error" };

struct Reply {
    QString network;
    QVariant id;
    QString error(const Failure& failure) const
    {
        return DappReply::error(network, id, QLatin1String(failure.message), failure.code);
    }
    QString error(const DappRequestError& e) const
    {
        return DappReply::error(network, id, QString::fromUtf8(e.what()), e.code());
    }
    QString invalid(const QString& detail) const
    {
        return DappReply::error(network, id, QStringLiteral("invalid params: ") + detail, kInvalidParams.code);
    }
    QString value(const QString& literal) const { return DappReply::response(network, id, literal); }
    QString text(const QString& text) const { return value(DappReply::quoted(text)); }
};

} // namespace

QString DAppFun::rawTransactionText(const QVariant& data)
{
    if (data.typeId() == QMetaType::QString) {
        const QJsonDocument doc = QJsonDocument::fromJson(data.toString().toUtf8());
        if (doc.isObject()) {
            const QJsonObject object = doc.object();
            if (object.contains(QStringLiteral("message"))) {
                QJsonArray wrap { object.value(QStringLiteral("message")) };
                const QString text = QString::fromUtf8(QJsonDocument(wrap).toJson(QJsonDocument::Compact));
                return text.mid(1, text.size() - 2);
            }
            return DappReply::quoted(data.toString());
        }
    }
    return textOf(data);
}

QCoro::Task<QString> DAppFun::requestWallet(
    DappRequestContext request, std::shared_ptr<DappWallet> wallet, std::shared_ptr<DappSession> session)
{
    const QVariantMap& r = request.request;
    const Reply reply { r.value(QStringLiteral("network")).toString(), r.value(QStringLiteral("id")) };
    const QString name = r.value(QStringLiteral("name")).toString();
    const QVariant rawParams = r.value(QStringLiteral("params"));
    const QVariantMap params = rawParams.toMap();
    Log::info(QStringLiteral("DApp request: ") + logText(r));

    std::shared_ptr<ChainBean> chain = request.chain;
    if (reply.network == QLatin1String("solana")) {
        chain = nullptr;
        for (const std::shared_ptr<ChainBean>& c : wallet->chains()) {
            if (c && c->chainId == kSolanaCoinType && c->networkId == kSolanaNetworkId) {
                chain = c;
                break;
            }
        }
    }
    if (!chain || !request.address)
        co_return reply.error(kInternal);
    const std::shared_ptr<AddressBean> address = request.address;
    const qint64 coinType = reply.network == QLatin1String("solana") ? kSolanaCoinType : kEthereumCoinType;
    const DappRequester requester { request.origin, chain->chainName };
    const bool connected = session->connectedOrigins.contains(request.origin);
    const QString accounts = QLatin1Char('[') + DappReply::quoted(address->address) + QLatin1Char(']');
    const bool switching = name == QLatin1String("addEthereumChain") || name == QLatin1String("switchEthereumChain");

    // The wallet has no cosmos or TON keys: their providers get the chain
    // id and the accounts; the signing, sending, token and chain flows sign
    // and send on the browser's EVM chain and are not theirs.
    if ((reply.network == QLatin1String("cosmos") || reply.network == QLatin1String("ton"))
        && std::find(kServedToOtherNetworks.begin(), kServedToOtherNetworks.end(), name)
            == kServedToOtherNetworks.end())
        co_return reply.error(kUnsupported);
    // The EVM provider answers only with an EVM account: on another network
    // (Solana) it can only be asked to move to an EVM chain, or to connect,
    // which offers the EVM address on the EVM chain the browser moves to.
    const bool connecting = name == QLatin1String("requestAccounts") || name == QLatin1String("eth_requestAccounts");
    if (reply.network == QLatin1String("ethereum") && chain->chainId != kEthereumCoinType && !switching) {
        const std::shared_ptr<ChainBean> target = request.evmChain;
        if (!connecting || !target || target->chainId != kEthereumCoinType)
            co_return reply.error(kNoEvmNetwork);
        const QVariant answer = co_await wallet->showConnect(
            request.context, address->address, DappRequester { request.origin, target->chainName });
        if (!confirmed(answer))
            co_return reply.error(kRefused);
        wallet->changeChain(target);
        session->connectedOrigins.insert(request.origin);
        const QString chainId = InjectJs::chainIdOf(target->networkId);
        if (request.chainTold)
            request.chainTold(chainId);
        co_return DappReply::chainSwitch(reply.network, reply.id, target->rpcUrl, chainId, accounts);
    }

    try {
        if (name == QLatin1String("eth_chainId"))
            co_return reply.text(InjectJs::chainIdOf(chain->networkId));

        if (name == QLatin1String("eth_accounts"))
            co_return reply.value(connected ? accounts : QStringLiteral("[]"));

        if (connecting) {
            if (!connected) {
                const QVariant answer = co_await wallet->showConnect(request.context, address->address, requester);
                if (!confirmed(answer))
                    co_return reply.error(kRefused);
                session->connectedOrigins.insert(request.origin);
            }
            co_return reply.value(accounts);
        }

        if (name == QLatin1String("signTransaction") || name == QLatin1String("eth_sendTransaction")) {
            // Every field is checked, and read once, before anything is asked
            // of the node or the user: the sheet and the signer get the same texts.
            QVariantMap transaction;
            try {
                transaction = DappRequestCheck::transaction(rawParams, address->address, chain->networkId);
            } catch (const DappRequestError& e) {
                co_return reply.error(e);
            }
            std::function<void()> closeLoading = request.context && wallet->showLoading
                ? wallet->showLoading(request.context)
                : std::function<void()>();
            auto close = [&closeLoading] {
                if (closeLoading)
                    std::exchange(closeLoading, {})();
            };
            try {
                const BigInt fee = co_await wallet->getGas(chain->cId, DappRequestCheck::gasLimit(transaction));
                const QVariant answer
                    = co_await wallet->showSendTran(request.context, chain->symbol, fee, transaction, requester);
                close();
                if (!confirmed(answer))
                    co_return reply.error(kRefused);
                // A plain transfer carries no call data and may leave the sender out.
                if (!transaction.contains(QStringLiteral("data")))
                    transaction.insert(QStringLiteral("data"), QStringLiteral("0x"));
                if (!transaction.contains(QStringLiteral("from")))
                    transaction.insert(QStringLiteral("from"), address->address);
                const PrivateKey key = co_await wallet->privateKeyOf(address->aaId);
                const QString hash = co_await wallet->sendSignTransaction(chain->cId, key, transaction);
                co_return reply.text(hash);
            } catch (const std::exception& e) {
                Log::error(QStringLiteral("DApp transaction failed: ") + QString::fromUtf8(e.what()));
                close();
                co_return reply.error(kInternal);
            }
        }

        if (name == QLatin1String("signRawTransaction")) {
            if (!present(params, "data"))
                co_return reply.error(kInvalidParams);
            const QVariant answer = co_await wallet->showSign(
                request.context, rawTransactionText(params.value(QStringLiteral("data"))), requester);
            if (!confirmed(answer))
                co_return reply.error(kRefused);
            const PrivateKey key = co_await wallet->privateKeyOf(address->aaId);
            co_return reply.text(co_await wallet->signRawTransaction(chain->cId, params, key));
        }

        const bool personal = name == QLatin1String("signPersonalMessage") || name == QLatin1String("personal_sign");
        const bool plain = name == QLatin1String("signMessage") || name == QLatin1String("eth_sign");
        if (personal || plain) {
            // Raw bytes signed by an account key can be a transaction hash: never for EVM pages.
            if (plain && (coinType == kEthereumCoinType || name == QLatin1String("eth_sign")))
                co_return reply.error(kUnsupported);
            if (!present(params, "data"))
                co_return reply.error(kInvalidParams);
            // Only a message the signer reads, of a size a person can be
            // shown, and for the wallet's own account if one is named.
            QString data;
            try {
                data = DappRequestCheck::message(params.value(QStringLiteral("data")));
                DappRequestCheck::account(params.value(QStringLiteral("address")), address->address);
            } catch (const DappRequestError& e) {
                co_return reply.error(e);
            }
            // The whole message is read apart from the main thread; the sheet shows its start.
            const QString shown = personal ? co_await SignText::readableAsync(data) : data;
            const QVariant answer = co_await wallet->showSign(request.context, shown, requester);
            if (!confirmed(answer))
                co_return reply.error(kRefused);
            const PrivateKey key = co_await wallet->privateKeyOf(address->aaId);
            const QString signature = personal ? co_await wallet->signPersonMessage(coinType, data, key)
                                               : co_await wallet->signMessage(coinType, data, key);
            co_return reply.text(QStringLiteral("0x") + signature);
        }

        if (name == QLatin1String("watchAsset") || name == QLatin1String("wallet_watchAsset")) {
            const QVariantMap options = params.value(QStringLiteral("options")).toMap();
            auto pick = [&](const char* first, const char* second, const QString& fallback) {
                if (present(options, first))
                    return textOf(options.value(QLatin1String(first)));
                if (second && present(params, second))
                    return textOf(params.value(QLatin1String(second)));
                return fallback;
            };
            QString contract = pick("address", "contract", QString());
            if (contract.isEmpty())
                contract = pick("address", "address", QString());
            const QString symbol = pick("symbol", "symbol", QString());
            // A whole number of one byte, as a number or its decimal digits:
            // the sheet shows what is stored, and every amount of it is bounded.
            const std::optional<int> places
                = AmountFormatter::decimalsOf(pick("decimals", "decimals", QStringLiteral("18")).trimmed());
            if (!places)
                co_return reply.invalid(QStringLiteral("\"decimals\" must be a whole number from 0 to 255"));
            const QString decimals = QString::number(*places);
            const QVariantMap token { { QStringLiteral("contract"), contract }, { QStringLiteral("symbol"), symbol },
                { QStringLiteral("decimals"), decimals } };
            const bool yes = confirmed(co_await wallet->showAddToken(request.context, token, requester));
            if (yes && wallet->addToken) {
                // Added in the background; the page hears only the user's answer.
                [](QCoro::Task<qint64> task) -> QCoro::Task<void> {
                    try {
                        co_await std::move(task);
                    } catch (const std::exception& e) {
                        Log::error(QStringLiteral("DApp token not added: ") + QString::fromUtf8(e.what()));
                    }
                }(wallet->addToken(chain->cId, contract, decimals, 100, symbol, address->aaId));
            }
            co_return reply.value(yes ? QStringLiteral("true") : QStringLiteral("false"));
        }

        if (switching) {
            const QVariantMap p
                = rawParams.typeId() == QMetaType::QVariantList ? rawParams.toList().value(0).toMap() : params;
            // The chain id is a "0x" hex text, nothing else.
            const QVariant requested = p.value(QStringLiteral("chainId"));
            if (requested.typeId() != QMetaType::QString || !requested.toString().startsWith(QLatin1String("0x")))
                co_return reply.invalid(QStringLiteral("\"chainId\" must be a hex text"));
            const std::optional<qint64> number = DappRequestCheck::chainIdOf(requested);
            if (!number)
                co_return reply.invalid(QStringLiteral("\"chainId\" must be a hex text"));
            const std::shared_ptr<ChainBean> target = wallet->findEVMChain(*number);
            // Only to a network the wallet has; the page's chain stays otherwise.
            if (!target)
                co_return reply.error(kUnknownChain);
            if (target->networkId != request.chain->networkId || target->chainId != request.chain->chainId) {
                const QVariant answer = co_await wallet->showSwitchChain(
                    request.context, DappRequester { request.origin, target->chainName });
                if (!confirmed(answer))
                    co_return reply.error(kRefused);
                wallet->changeChain(target);
            }
            if (request.chainTold)
                request.chainTold(InjectJs::chainIdOf(target->networkId));
            co_return DappReply::chainSwitch(
                reply.network, reply.id, target->rpcUrl, InjectJs::chainIdOf(target->networkId));
        }

        if (name == QLatin1String("signTypedMessage")) {
            if (!present(params, "raw"))
                co_return reply.error(kInvalidParams);
            const QString raw = textOf(params.value(QStringLiteral("raw")));
            const QString version
                = present(params, "version") ? textOf(params.value(QStringLiteral("version"))) : QStringLiteral("V4");
            const bool legacy = version == QLatin1String("V1");
            // A payload that cannot be hashed, or names another account or
            // chain, is refused before the user is asked.
            QByteArray digest;
            try {
                DappRequestCheck::account(params.value(QStringLiteral("address")), address->address);
                digest = legacy ? TypedDataHash::legacy(raw) : TypedDataHash::eip712(raw);
                if (!legacy)
                    DappRequestCheck::typedDataChain(raw, chain->networkId);
            } catch (const DappRequestError& e) {
                co_return reply.error(e);
            } catch (const std::invalid_argument& e) {
                co_return reply.invalid(QString::fromUtf8(e.what()));
            }
            const QVariant answer = co_await wallet->showSign(request.context, raw, requester);
            if (!confirmed(answer))
                co_return reply.error(kRefused);
            const PrivateKey key = co_await wallet->privateKeyOf(address->aaId);
            co_return reply.text(QStringLiteral("0x") + EoaSigner::signDigest(digest, key));
        }

        if (name == QLatin1String("ecRecover")) {
            if (!present(params, "message") || !present(params, "signature"))
                co_return reply.error(kInvalidParams);
            try {
                const QByteArray message = hexToBytes(textOf(params.value(QStringLiteral("message"))));
                const QByteArray signature = hexToBytes(textOf(params.value(QStringLiteral("signature"))));
                co_return reply.text(EoaSigner::personalMessageSigner(message, signature));
            } catch (const std::exception& e) {
                Log::error(QStringLiteral("DApp ecRecover failed: ") + QString::fromUtf8(e.what()));
                co_return DappReply::error(
                    reply.network, reply.id, QStringLiteral("ecRecover failed"), kInvalidParams.code);
            }
        }
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("DApp request failed: ") + QString::fromUtf8(e.what()));
        co_return reply.error(kInternal);
    }
    co_return reply.error(kUnsupported);
}
