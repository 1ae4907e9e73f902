#pragma once
// What the transaction detail shows and how it follows the chain, apart from
// the widgets: the status text, the amount and fee lines, the short form of
// a contract-address symbol, the explorer address, and the moves of the
// status on each block height and receipt. Changes the transaction it is
// given in place, so whoever shares it sees the new values.
#include "wallet/core/TranBean.h"
#include "wallet/data/remote/rpc/TranFromChain.h"

#include <QString>
#include <memory>

class TranInfoState {
public:
    static constexpr qint64 kConfirmations = 12;

    // What a new height from the stream asks of the page.
    enum class Step {
        Stop, // done already: cancel the subscription
        Redraw, // the status moved on
        Stored, // confirmed now: store, redraw and cancel
        NeedsReceipt, // not in a block yet: ask for the receipt
    };

    explicit TranInfoState(std::shared_ptr<TranBean> tran)
        : tran_(tran ? std::move(tran) : std::make_shared<TranBean>())
    {
    }
    explicit TranInfoState(TranBean tran)
        : tran_(std::make_shared<TranBean>(std::move(tran)))
    {
    }

    const TranBean& tran() const { return *tran_; }
    qint64 height() const { return height_; }
    // Pending or confirming: the page follows the chain.
    bool follows() const;

    // The one-off height: true when the transaction is now confirmed (store it).
    bool onHeight(qint64 height);
    Step onStreamHeight(qint64 height);
    // A receipt with a block: true when it was taken (store it). The
    // receipt's status is mapped: 1 failed, 0 final (confirmed), 2 in a
    // block (confirming, or confirmed when the height is 12 past it).
    bool onReceipt(const TranFromChain& receipt, qint64 height);

    // "成功", "失败", "待签名", "待广播", "进行中" or "确认中（@）" with its
    // argument (the count, "/" and 12), as source text and argument.
    QPair<QString, QString> statusSuffix() const;
    // The count for "确认中": the distance to the block, 0..12; "--" while the height is unknown.
    QString confirmationCount() const;
    QString statusImage() const;
    // The chain's reason for a failure seen on this page, empty otherwise.
    QString failure() const { return failure_; }
    // "+ 1.50 ETH" or "- ...".
    QString amountLine(const QString& symbol) const;
    // The detail rows' values.
    QString blockText() const;
    // What the chain charged, exactly, in its coin (`decimals` of the chain
    // of family `coinType`): gas used times the gas price on EVM chains, the
    // stored fee itself elsewhere (lamports, MIST, sun). "--" while unknown.
    QString feeText(qint64 coinType, int decimals) const;
    // The explorer address; empty when there is no base or no transaction id.
    QString explorerUrl(qint64 coinType) const;
    bool isContractCall() const { return tran_->type == 1; }
    // The wallet's own address: the receiver when it received, else the sender.
    QString ownAddress() const { return tran_->direction ? tran_->to : tran_->from; }

    // A symbol that is an address (40 hexadecimal digits, "0x" optional) in
    // short: the first 4 characters, "..." and the last 2. Others as given.
    static bool isContractSymbol(const QString& symbol);
    static QString shortContractLabel(const QString& symbol);

private:
    // The status by the distance between the height and the block number;
    // only a known block (a number above 0) settles anything.
    void settleBy(qint64 height);
    qint64 blockNumber() const;

    std::shared_ptr<TranBean> tran_;
    qint64 height_ = 0;
    QString failure_;
};
