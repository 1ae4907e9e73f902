#pragma once
// A wallet for the dispatcher's tests: its sheets answer from a script and its
// services record their calls. The chains are Ethereum (1), BNB Smart Chain
// (56, the browser's) and Solana; the signing key is a well-known test key.
#include "dapp/provider/DAppFun.h"
#include "harness/TestSupport.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <stdexcept>

namespace dapptest {

using BigInt = DAppFun::BigInt;

inline std::shared_ptr<ChainBean> chain(qint64 cId, qint64 coin, qint64 networkId, const char* name, const char* symbol)
{
    auto c = std::make_shared<ChainBean>();
    c->cId = cId;
    c->chainId = coin;
    c->networkId = networkId;
    c->chainName = QLatin1String(name);
    c->symbol = QLatin1String(symbol);
    c->rpcUrl = QStringLiteral("http://127.0.0.1:85%1").arg(cId);
    return c;
}

// A wallet whose sheets answer from a script and whose services record their calls.
struct ScriptedWallet {
    QList<std::shared_ptr<ChainBean>> catalogue { chain(1, 60, 1, "Ethereum", "ETH"),
        chain(2, 60, 56, "BNB Smart Chain", "BNB"), chain(3, 501, 101, "Solana", "SOL") };
    QVariant answer = true; // what every sheet closes with
    QStringList sheets; // "kind origin chain value"
    QStringList calls;
    bool gasFails = false;
    int loadingOpen = 0;
    std::shared_ptr<ChainBean> changedTo;

    std::shared_ptr<DappWallet> ports()
    {
        auto w = std::make_shared<DappWallet>();
        w->chains = [this] { return catalogue; };
        w->findEVMChain = [this](qint64 id) -> std::shared_ptr<ChainBean> {
            for (const auto& c : catalogue)
                if (c->chainId == 60 && c->networkId == id)
                    return c;
            return nullptr;
        };
        w->changeChain = [this](std::shared_ptr<ChainBean> c) { changedTo = c; };
        w->privateKeyOf = [](qint64) -> QCoro::Task<PrivateKey> {
            co_return PrivateKey::fromHex(
                QStringLiteral("4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318"));
        };
        w->getGas = [this](qint64 cId, std::optional<BigInt> limit) -> QCoro::Task<BigInt> {
            calls << QStringLiteral("getGas %1 %2").arg(cId).arg(limit ? QString::fromStdString(limit->str()) : "none");
            if (gasFails)
                throw std::runtime_error("node down");
            co_return BigInt(21000) * BigInt(5000000000LL);
        };
        w->signPersonMessage = [this](qint64 coin, QString message, PrivateKey key) -> QCoro::Task<QString> {
            calls << QStringLiteral("personal %1 %2 %3").arg(coin).arg(message, key.isValid() ? "key" : "nokey");
            co_return QStringLiteral("abcd");
        };
        w->signMessage = [this](qint64 coin, QString message, PrivateKey) -> QCoro::Task<QString> {
            calls << QStringLiteral("message %1 %2").arg(coin).arg(message);
            co_return QStringLiteral("ef01");
        };
        w->signRawTransaction = [this](qint64 cId, QVariantMap, PrivateKey) -> QCoro::Task<QString> {
            calls << QStringLiteral("raw %1").arg(cId);
            co_return QStringLiteral("signedraw");
        };
        w->sendSignTransaction = [this](qint64 cId, PrivateKey, QVariantMap params) -> QCoro::Task<QString> {
            calls << QStringLiteral("send %1 %2").arg(cId).arg(params.value(QStringLiteral("to")).toString());
            co_return QStringLiteral("0xhash");
        };
        w->addToken = [this](qint64 cId, QString contract, QString decimals, qint64 order, QString symbol,
                          qint64 aaId) -> QCoro::Task<qint64> {
            calls << QStringLiteral("addToken %1 %2 %3 %4 %5 %6")
                         .arg(cId)
                         .arg(contract, decimals)
                         .arg(order)
                         .arg(symbol)
                         .arg(aaId);
            co_return 9;
        };
        auto sheet = [this](const QString& kind, const DappRequester& r, const QString& value) {
            sheets << QStringLiteral("%1 %2 %3 %4").arg(kind, r.origin, r.chainName, value);
            return answer;
        };
        w->showSign = [sheet](QWidget*, QString text, DappRequester r) -> QCoro::Task<QVariant> {
            co_return sheet(QStringLiteral("sign"), r, text);
        };
        w->showSendTran = [sheet](QWidget*, QString symbol, BigInt fee, QVariantMap params,
                              DappRequester r) -> QCoro::Task<QVariant> {
            co_return sheet(QStringLiteral("sendTran"), r,
                DappDialog::feeText(fee, symbol) + QLatin1Char(' ') + params.value(QStringLiteral("to")).toString());
        };
        w->showAddToken = [sheet](QWidget*, QVariantMap token, DappRequester r) -> QCoro::Task<QVariant> {
            co_return sheet(QStringLiteral("addToken"), r,
                QStringList { token.value("contract").toString(), token.value("symbol").toString(),
                    token.value("decimals").toString() }
                    .join(QLatin1Char('/')));
        };
        w->showConnect = [sheet](QWidget*, QString address, DappRequester r) -> QCoro::Task<QVariant> {
            co_return sheet(QStringLiteral("connect"), r, address);
        };
        w->showSwitchChain = [sheet](QWidget*, DappRequester r) -> QCoro::Task<QVariant> {
            co_return sheet(QStringLiteral("switchChain"), r, QString());
        };
        w->showLoading = [this](QWidget*) {
            ++loadingOpen;
            return std::function<void()>([this] { --loadingOpen; });
        };
        return w;
    }
};

inline QVariantMap request(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toVariant().toMap();
}

// The page's origin the dispatcher's requests come from.
inline const QString kOrigin = QStringLiteral("http://127.0.0.1:8080");

// The address record a browser hands the dispatcher.
inline std::shared_ptr<AddressBean> walletAddress()
{
    auto address = std::make_shared<AddressBean>();
    address->aaId = 7;
    address->cId = 2;
    address->address = QStringLiteral("0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1");
    return address;
}

} // namespace dapptest
