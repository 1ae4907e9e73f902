#include "TranInfoState.h"

#include "wallet/context/records/MultiSignTxPresentation.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/AmountFormatter.h"
#include "wallet/utils/HexUtils.h"

#include <QRegularExpression>

namespace {

// A stored figure as the quantity reader reads it; 0 when it is no quantity.
TranBean::BigInt bigOr0(const QString& text)
{
    try {
        return parseQuantity(text.trimmed());
    } catch (const WalletCoreError&) {
        return 0;
    }
}

} // namespace

bool TranInfoState::follows() const
{
    return tran_->status == TransactionStatus::pending || tran_->status == TransactionStatus::confirming;
}

qint64 TranInfoState::blockNumber() const
{
    bool ok = false;
    const qint64 n = tran_->blockNum.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

void TranInfoState::settleBy(qint64 height)
{
    height_ = height;
    if (blockNumber() <= 0)
        return;
    tran_->status
        = height - blockNumber() < kConfirmations ? TransactionStatus::confirming : TransactionStatus::confirmed;
}

bool TranInfoState::onHeight(qint64 height)
{
    if (!follows())
        return false;
    settleBy(height);
    return tran_->status == TransactionStatus::confirmed;
}

TranInfoState::Step TranInfoState::onStreamHeight(qint64 height)
{
    if (!follows())
        return Step::Stop;
    // A block hash without a usable number ("-1", empty, not a number) cannot
    // be counted from: the receipt gives the number.
    if (tran_->block != QLatin1String("--") && !tran_->block.isEmpty() && blockNumber() > 0) {
        settleBy(height);
        return tran_->status == TransactionStatus::confirmed ? Step::Stored : Step::Redraw;
    }
    return Step::NeedsReceipt;
}

bool TranInfoState::onReceipt(const TranFromChain& receipt, qint64 height)
{
    if (receipt.blockHash.isEmpty())
        return false;
    tran_->block = receipt.blockHash;
    tran_->blockNum = receipt.blockNumber;
    tran_->fee = receipt.gasUsed;
    tran_->gasPrice = receipt.effectiveGasPrice;
    height_ = height;
    if (receipt.status == 1) {
        tran_->status = TransactionStatus::failed;
        failure_ = receipt.failure.trimmed();
    } else if (receipt.status == 0) {
        // The chain calls it final (a checkpoint, a solidified block, a finalized slot).
        tran_->status = TransactionStatus::confirmed;
    } else {
        // In a block: counted from it at once, as the height may be long past it.
        tran_->status = TransactionStatus::confirming;
        settleBy(height);
    }
    return true;
}

QString TranInfoState::confirmationCount() const
{
    if (height_ == 0)
        return QStringLiteral("--");
    const qint64 n = std::clamp<qint64>(std::abs(height_ - blockNumber()), 0, kConfirmations);
    return QString::number(n);
}

QPair<QString, QString> TranInfoState::statusSuffix() const
{
    if (tran_->status == TransactionStatus::confirmed)
        // text-check: allow (the wallet catalogue's source key)
        return { QStringLiteral("成功"), QString() };
    if (tran_->status == TransactionStatus::failed)
        // text-check: allow (the wallet catalogue's source key)
        return { QStringLiteral("失败"), QString() };
    switch (MultiSignTxPresentation::resolveTag(tran_->status, tran_->txId)) {
    case MultiSignTxDisplayTag::pendingSignatures:
        // text-check: allow (the wallet catalogue's source key)
        return { QStringLiteral("待签名"), QString() };
    case MultiSignTxDisplayTag::pendingBroadcast:
        // text-check: allow (the wallet catalogue's source key)
        return { QStringLiteral("待广播"), QString() };
    default:
        break;
    }
    if (tran_->block.isEmpty())
        // text-check: allow (the wallet catalogue's source key)
        return { QStringLiteral("进行中"), QString() };
    // text-check: allow (the wallet catalogue's source key)
    return { QStringLiteral("确认中（@）"), confirmationCount() + QLatin1Char('/') + QString::number(kConfirmations) };
}

QString TranInfoState::statusImage() const
{
    switch (tran_->status) {
    case TransactionStatus::pending:
        return QStringLiteral("assets/img/src_assets_imgs_progress.gif");
    case TransactionStatus::confirmed:
        return QStringLiteral("assets/img/src_assets_imgs_finishing.gif");
    case TransactionStatus::failed:
        return QStringLiteral("assets/img/ic_tran_fail.png");
    case TransactionStatus::confirming:
        return QStringLiteral("assets/img/src_assets_imgs_waiting.gif");
    default:
        return QString();
    }
}

QString TranInfoState::amountLine(const QString& symbol) const
{
    return (tran_->direction ? QStringLiteral("+") : QStringLiteral("-")) + QLatin1Char(' ')
        + AmountFormatter(6, tran_->decimals, tran_->amount).detailFormatString() + QLatin1Char(' ') + symbol;
}

QString TranInfoState::blockText() const
{
    return tran_->blockNum == QLatin1String("-1") || tran_->blockNum.isEmpty() ? QStringLiteral("--") : tran_->blockNum;
}

QString TranInfoState::feeText(qint64 coinType, int decimals) const
{
    QString fee = QStringLiteral("--");
    // Only EVM receipts split the fee into gas and its price; the other
    // chains report the whole fee in their smallest unit.
    const bool evm = coinType == 60;
    // A fee of 0 before the chain has the transaction is the placeholder of a sent row.
    const bool known = !tran_->fee.trimmed().isEmpty() && (evm ? !tran_->gasPrice.isEmpty() : true)
        && (tran_->fee.trimmed() != QLatin1String("0") || (!evm && !tran_->block.isEmpty()));
    if (known) {
        const TranBean::BigInt charged = evm ? bigOr0(tran_->fee) * bigOr0(tran_->gasPrice) : bigOr0(tran_->fee);
        fee = AmountFormatter(6, decimals > 0 ? decimals : 18, charged).detailFormatString();
    }
    return fee + QLatin1Char(' ') + tran_->gasSymbol;
}

QString TranInfoState::explorerUrl(qint64 coinType) const
{
    if (tran_->blockscan.isEmpty() || tran_->txId.isEmpty())
        return QString();
    QString url = tran_->blockscan;
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    url += coinType == 195 ? QStringLiteral("#/transaction/") : QStringLiteral("tx/");
    return url + tran_->txId;
}

bool TranInfoState::isContractSymbol(const QString& symbol)
{
    static const QRegularExpression address(QStringLiteral("^(0x)?[0-9a-fA-F]{40}$"));
    const QString t = symbol.trimmed();
    return t.size() >= 6 && address.match(t).hasMatch();
}

QString TranInfoState::shortContractLabel(const QString& symbol)
{
    const QString t = symbol.trimmed();
    if (t.size() <= 4)
        return t;
    return t.left(4) + QStringLiteral("...") + t.right(2);
}
