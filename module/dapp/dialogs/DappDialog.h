#pragma once
// The confirmation sheets between a dapp's request (from a browser page or a
// WalletConnect peer) and the wallet's key: signing a text, sending a
// contract call, adding a token, and the two this wallet adds, connecting an
// account to a site and switching the browser's network. Each is a bottom
// sheet over the navigator of `context` (no engine need be current) that
// first names who asks (the site's origin) and on which network, then the
// request's rows, then "取消" and "确认". Each yields true for "确认", false
// for "取消" and an invalid value when dismissed otherwise (a tap outside, the
// close box, its navigator going); callers treat all but true as a refusal.
// Object names: the body "dappDialog.<kind>" (sign, sendTran, addToken,
// connect, switchChain), each row's value "dappDialog.<row>" with its caption
// "dappDialog.<row>.caption" (origin, network, text, from, to, amount, data,
// fee, contract, symbol, decimals, address, size), the buttons "dappDialog.cancel"
// and "dappDialog.confirm".
#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <boost/multiprecision/cpp_int.hpp>

class QWidget;

// Who asks and where: shown at the top of every sheet.
struct DappRequester {
    // The site's origin ("https://app.example") or a peer's address.
    QString origin;
    // The network the request is served on; empty leaves the row out.
    QString chainName;
};

struct DappDialog {
    using BigInt = boost::multiprecision::cpp_int;

    // How much of a text to sign the sheet shows: a few screens' worth.
    static constexpr qsizetype kShownSignChars = 1000;

    // "验证签名": the text as given, in a box that scrolls past 200 points;
    // a text longer than kShownSignChars shows its start and, in the row
    // "size", its length.
    static QCoro::Task<QVariant> showSign(QWidget* context, QString text, DappRequester requester);
    // "合约调用": the sender, the contract ("to"), the amount of the native
    // coin sent ("value"), the call data (cut as shownSignText) or
    // "(Transfer)", and the fee.
    static QCoro::Task<QVariant> showSendTran(
        QWidget* context, QString symbol, BigInt fee, QVariantMap params, DappRequester requester);
    // "添加币种": the contract, the symbol and the decimals of the token map.
    static QCoro::Task<QVariant> showAddToken(QWidget* context, QVariantMap token, DappRequester requester);
    // "连接钱包": the site asks for the wallet's address.
    static QCoro::Task<QVariant> showConnect(QWidget* context, QString address, DappRequester requester);
    // "切换网络": the site asks to move the browser to `requester.chainName`.
    static QCoro::Task<QVariant> showSwitchChain(QWidget* context, DappRequester requester);

    // What the sheets show, apart from the widgets.
    // The fee in whole coins (18 decimals whatever the chain, six places,
    // trailing zeros cut) and the symbol: 105000000000000 and "ETH" give "0.000105 ETH".
    static QString feeText(const BigInt& fee, const QString& symbol);
    // The native amount sent: "value" as the signer reads it (parseQuantity:
    // hexadecimal with "0x", or decimal) in whole coins with the symbol;
    // "0 <symbol>" without one. Empty when the value is not a quantity text.
    static QString amountText(const QVariantMap& params, const QString& symbol);
    // The call data, or "(Transfer)" without any.
    static QString callData(const QVariantMap& params);
    // The part of a text to sign that the sheet shows: all of a short one,
    // the first kShownSignChars characters and "…" of a long one.
    static QString shownSignText(const QString& text);
    // The token's contract: "contract", else "address", else options.address, else "".
    static QString tokenContract(const QVariantMap& token);
};
