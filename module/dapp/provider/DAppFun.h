#pragma once
// The wallet's answer to one provider request of a dapp page: it asks the
// user through the confirmation sheets where the request needs it, signs or
// sends with the wallet's services, and returns the script that settles the
// request in the page (DappReply). Main thread; no state between requests
// apart from the session's connected sites.
//
// Differences from a plain pass-through, for the user's safety:
// - the site's origin and the network are shown on every sheet;
// - the address is given only to sites the user connected ("eth_accounts"
//   answers [] before that);
// - "eth_sign" (a signature over any 32 bytes, such as a transaction hash)
//   is refused without a sheet;
// - a transaction is checked field by field before any sheet
//   (DappTransaction); one whose "from" is not the wallet's address, or whose
//   "chainId" is not the served chain, is refused without a sheet;
// - a message or typed data naming another account, or typed data whose
//   domain names another chain, is refused without a sheet;
// - the EVM provider is answered only on an EVM chain; asked to connect on
//   another network, the person is offered the EVM address on the EVM
//   chain the browser then moves to, in one sheet;
// - every refusal carries its provider error code: 4001 only when the
//   person refused a sheet.
// - a page's chain switch goes only to a network of the wallet, after the
//   user agrees; an unknown one is refused and the page's chain stays.
// - the cosmos and TON providers are answered the chain id and the accounts
//   only: every other flow signs or sends with the EVM chain's key.
#include "dapp/dialogs/DappDialog.h"
#include "wallet/model/AddressBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/PrivateKey.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QWidget>
#include <boost/multiprecision/cpp_int.hpp>
#include <functional>
#include <memory>
#include <optional>

// What the dispatcher uses of the wallet. The app fills it from the wallet's
// services and the browser's handler; tests fill it with their own.
struct DappWallet {
    using BigInt = boost::multiprecision::cpp_int;
    using Sheet = std::function<QCoro::Task<QVariant>(QWidget* context)>;

    // The chain catalogue in its own order (the Solana chain is found in it).
    std::function<QList<std::shared_ptr<ChainBean>>()> chains;
    // The first EVM chain with that network id, or null.
    std::function<std::shared_ptr<ChainBean>(qint64 networkId)> findEVMChain;
    // Makes a chain the browser's chain.
    std::function<void(std::shared_ptr<ChainBean>)> changeChain;
    // The signing key of an address row.
    std::function<QCoro::Task<PrivateKey>(qint64 aaId)> privateKeyOf;
    std::function<QCoro::Task<BigInt>(qint64 cId, std::optional<BigInt> gasLimit)> getGas;
    std::function<QCoro::Task<QString>(qint64 coinType, QString message, PrivateKey key)> signMessage;
    std::function<QCoro::Task<QString>(qint64 coinType, QString message, PrivateKey key)> signPersonMessage;
    std::function<QCoro::Task<QString>(qint64 cId, QVariantMap params, PrivateKey key)> signRawTransaction;
    std::function<QCoro::Task<QString>(qint64 cId, PrivateKey key, QVariantMap params)> sendSignTransaction;
    std::function<QCoro::Task<qint64>(
        qint64 cId, QString contract, QString decimals, qint64 order, QString symbol, qint64 aaId)>
        addToken;

    // The sheets (DappDialog's unless a test puts its own).
    std::function<QCoro::Task<QVariant>(QWidget*, QString text, DappRequester)> showSign = DappDialog::showSign;
    std::function<QCoro::Task<QVariant>(QWidget*, QString symbol, BigInt fee, QVariantMap params, DappRequester)>
        showSendTran = DappDialog::showSendTran;
    std::function<QCoro::Task<QVariant>(QWidget*, QVariantMap token, DappRequester)> showAddToken
        = DappDialog::showAddToken;
    std::function<QCoro::Task<QVariant>(QWidget*, QString address, DappRequester)> showConnect
        = DappDialog::showConnect;
    std::function<QCoro::Task<QVariant>(QWidget*, DappRequester)> showSwitchChain = DappDialog::showSwitchChain;
    // The loading indicator over the page while the fee is estimated.
    std::function<std::function<void()>(QWidget*)> showLoading;
};

// The sites the user connected in one browser, for the browser's life.
struct DappSession {
    QSet<QString> connectedOrigins;
};

// One request as the page sent it, with what the browser knows of it.
struct DappRequestContext {
    QVariantMap request; // {"id", "name", "network", "params"}
    QString origin; // the requesting document's origin
    QPointer<QWidget> context; // the browser's view, for the sheets
    std::shared_ptr<ChainBean> chain; // the browser's current chain
    std::shared_ptr<AddressBean> address; // the address record chosen for the request
    // Told the "0x" chain id a chain switch answers the requesting document with.
    std::function<void(const QString& chainId)> chainTold;
    // For an EVM request while the browser is on another network: the EVM
    // chain of `address`, which a connect offers to move the browser to.
    std::shared_ptr<ChainBean> evmChain;
};

struct DAppFun {
    using BigInt = DappWallet::BigInt;

    static QCoro::Task<QString> requestWallet(
        DappRequestContext request, std::shared_ptr<DappWallet> wallet, std::shared_ptr<DappSession> session);

    // What the signing sheet shows for a raw transaction's "data".
    static QString rawTransactionText(const QVariant& data);
};
