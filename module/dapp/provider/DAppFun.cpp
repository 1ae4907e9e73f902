#include "DAppFun.h"

#include "dapp/provider/DappReply.h"
#include "dapp/provider/InjectJs.h"
#include "os/Log.h"
#include "wallet/service/signer/EoaSigner.h"
#include "wallet/service/signer/TypedDataHash.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <utility>

namespace {

using BigInt = DAppFun::BigInt;

constexpr qint64 kEthereumCoinType = 60;
constexpr qint64 kSolanaCoinType = 501;
constexpr qint64 kSolanaNetworkId = 101;

const QStringList kServedToOtherNetworks { QStringLiteral("eth_chainId"), QStringLiteral("requestAccounts"),
    QStringLiteral("eth_accounts"), QStringLiteral("eth_requestAccounts") };

QString jsonText(const QVariant& value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

// A value the way the page sent it, as text (numbers without a fraction as integers).
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double) {
        const double v = value.toDouble();
        if (v == qint64(v))
            return QString::number(qint64(v));
    }
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList)
        return jsonText(value);
    return value.toString();
}

bool present(const QVariantMap& map, const char* key)
{
    const QVariant v = map.value(QLatin1String(key));
    return v.isValid() && !v.isNull();
}

std::optional<qint64> numberOf(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    const qint64 n
        = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A sheet's answer: only true is a yes.
bool confirmed(const QVariant& answer)
{
    return answer.typeId() == QMetaType::Bool && answer.toBool();
}

struct Reply {
    QString network;
    QVariant id;
    QString error(const QString& message) const { return DappReply::error(network, id, message); }
    QString value(const QString& literal) const { return DappReply::response(network, id, literal); }
    QString text(const QString& text) const { return value(DappReply::quoted(text)); }
};

} // namespace

std::optional<BigInt> DAppFun::gasLimit(const QVariantMap& params)
{
    if (!present(params, "gas"))
        return std::nullopt;
    QString text = textOf(params.value(QStringLiteral("gas"))).trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    if (text.isEmpty())
        throw std::invalid_argument("empty gas");
    for (QChar c : text) {
        if (c.unicode() > 127 || !isxdigit(c.unicode()))
            throw std::invalid_argument("gas is not hexadecimal");
    }
    return BigInt(QStringLiteral("0x%1").arg(text).toStdString());
}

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
    Log::info(QStringLiteral("DApp request: ") + jsonText(r));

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
        co_return reply.error(QStringLiteral("error"));
    const std::shared_ptr<AddressBean> address = request.address;
    const qint64 coinType = reply.network == QLatin1String("solana") ? kSolanaCoinType : kEthereumCoinType;
    const DappRequester requester { request.origin, chain->chainName };
    const bool connected = session->connectedOrigins.contains(request.origin);
    const QString accounts = QLatin1Char('[') + DappReply::quoted(address->address) + QLatin1Char(']');

    // The wallet has no cosmos or TON keys: their providers get the chain
    // id and the accounts; the signing, sending, token and chain flows sign
    // and send on the browser's EVM chain and are not theirs.
    if ((reply.network == QLatin1String("cosmos") || reply.network == QLatin1String("ton"))
        && !kServedToOtherNetworks.contains(name))
        co_return reply.error(QStringLiteral("error"));

    try {
        if (name == QLatin1String("eth_chainId"))
            co_return reply.text(InjectJs::chainIdOf(chain->networkId));

        if (name == QLatin1String("eth_accounts"))
            co_return reply.value(connected ? accounts : QStringLiteral("[]"));

        if (name == QLatin1String("requestAccounts") || name == QLatin1String("eth_requestAccounts")) {
            if (!connected) {
                const QVariant answer = co_await wallet->showConnect(request.context, address->address, requester);
                if (!confirmed(answer))
                    co_return reply.error(QStringLiteral("user cancel"));
                session->connectedOrigins.insert(request.origin);
            }
            co_return reply.value(accounts);
        }

        if (name == QLatin1String("signTransaction") || name == QLatin1String("eth_sendTransaction")) {
            // A transaction for another account or another chain is not this page's to send.
            if (present(params, "from")
                && textOf(params.value(QStringLiteral("from"))).compare(address->address, Qt::CaseInsensitive) != 0)
                co_return reply.error(QStringLiteral("error"));
            if (present(params, "chainId")
                && numberOf(textOf(params.value(QStringLiteral("chainId")))) != std::optional(chain->networkId))
                co_return reply.error(QStringLiteral("error"));
            std::function<void()> closeLoading = request.context && wallet->showLoading
                ? wallet->showLoading(request.context)
                : std::function<void()>();
            auto close = [&closeLoading] {
                if (closeLoading)
                    std::exchange(closeLoading, {})();
            };
            try {
                const std::optional<BigInt> limit = gasLimit(params);
                const BigInt fee = co_await wallet->getGas(chain->cId, limit);
                const QVariant answer
                    = co_await wallet->showSendTran(request.context, chain->symbol, fee, params, requester);
                close();
                if (!confirmed(answer))
                    co_return reply.error(QStringLiteral("error"));
                // A plain transfer carries no call data and may leave the sender out.
                QVariantMap transaction = params;
                if (!present(transaction, "data"))
                    transaction.insert(QStringLiteral("data"), QStringLiteral("0x"));
                if (!present(transaction, "from"))
                    transaction.insert(QStringLiteral("from"), address->address);
                const PrivateKey key = co_await wallet->privateKeyOf(address->aaId);
                const QString hash = co_await wallet->sendSignTransaction(chain->cId, key, transaction);
                co_return reply.text(hash);
            } catch (const std::exception& e) {
                Log::error(QStringLiteral("DApp transaction failed: ") + QString::fromUtf8(e.what()));
                close();
                co_return reply.error(QStringLiteral("error"));
            }
        }

        if (name == QLatin1String("signRawTransaction")) {
            if (!present(params, "data"))
                co_return reply.error(QStringLiteral("error"));
            const QVariant answer = co_await wallet->showSign(
                request.context, rawTransactionText(params.value(QStringLiteral("data"))), requester);
            if (!confirmed(answer))
                co_return reply.error(QStringLiteral("error"));
            const PrivateKey key = co_await wallet->privateKeyOf(address->aaId);
            co_return reply.text(co_await wallet->signRawTransaction(chain->cId, params, key));
        }

        const bool personal = name == QLatin1String("signPersonalMessage") || name == QLatin1String("personal_sign");
        const bool plain = name == QLatin1String("signMessage") || name == QLatin1String("eth_sign");
        if (personal || plain) {
            // Raw bytes signed by an account key can be a transaction hash: never for EVM pages.
            if (plain && (coinType == kEthereumCoinType || name == QLatin1String("eth_sign")))
                co_return reply.error(QStringLiteral("error"));
            if (!present(params, "data"))
                co_return reply.error(QStringLiteral("error"));
            const QString data = textOf(params.value(QStringLiteral("data")));
            const QVariant answer = co_await wallet->showSign(request.context, data, requester);
            if (!confirmed(answer))
                co_return reply.error(QStringLiteral("error"));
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
            const QString decimals = pick("decimals", "decimals", QStringLiteral("18"));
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

        if (name == QLatin1String("addEthereumChain") || name == QLatin1String("switchEthereumChain")) {
            const QVariantMap p
                = rawParams.typeId() == QMetaType::QVariantList ? rawParams.toList().value(0).toMap() : params;
            const QString requested = textOf(p.value(QStringLiteral("chainId")));
            const std::optional<qint64> number = numberOf(requested);
            const std::shared_ptr<ChainBean> target = number ? wallet->findEVMChain(*number) : nullptr;
            // Only to a network the wallet has; the page's chain stays otherwise.
            if (!target)
                co_return reply.error(QStringLiteral("error"));
            if (target->networkId != request.chain->networkId) {
                const QVariant answer = co_await wallet->showSwitchChain(
                    request.context, DappRequester { request.origin, target->chainName });
                if (!confirmed(answer))
                    co_return reply.error(QStringLiteral("user cancel"));
                wallet->changeChain(target);
            }
            co_return DappReply::chainSwitch(
                reply.network, reply.id, target->rpcUrl, InjectJs::chainIdOf(target->networkId));
        }

        if (name == QLatin1String("signTypedMessage")) {
            if (!present(params, "raw"))
                co_return reply.error(QStringLiteral("error"));
            const QString raw = textOf(params.value(QStringLiteral("raw")));
            const QString version
                = present(params, "version") ? textOf(params.value(QStringLiteral("version"))) : QStringLiteral("V4");
            // A payload that cannot be hashed is refused before the user is asked.
            const QByteArray digest
                = version == QLatin1String("V1") ? TypedDataHash::legacy(raw) : TypedDataHash::eip712(raw);
            const QVariant answer = co_await wallet->showSign(request.context, raw, requester);
            if (!confirmed(answer))
                co_return reply.error(QStringLiteral("error"));
            const PrivateKey key = co_await wallet->privateKeyOf(address->aaId);
            co_return reply.text(QStringLiteral("0x") + EoaSigner::signDigest(digest, key));
        }

        if (name == QLatin1String("ecRecover")) {
            if (!present(params, "message") || !present(params, "signature"))
                co_return reply.error(QStringLiteral("invalid params"));
            try {
                const QByteArray message = hexToBytes(textOf(params.value(QStringLiteral("message"))));
                const QByteArray signature = hexToBytes(textOf(params.value(QStringLiteral("signature"))));
                co_return reply.text(EoaSigner::personalMessageSigner(message, signature));
            } catch (const std::exception& e) {
                Log::error(QStringLiteral("DApp ecRecover failed: ") + QString::fromUtf8(e.what()));
                co_return reply.error(QStringLiteral("ecRecover failed"));
            }
        }
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("DApp request failed: ") + QString::fromUtf8(e.what()));
        co_return reply.error(QStringLiteral("user cancel"));
    }
    co_return reply.error(QStringLiteral("error"));
}
