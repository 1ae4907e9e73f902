#include "WalletTransfer.h"

#include "StateText.h"

QString WalletTransfer::toString() const
{
    StateText text(QStringLiteral("WalletTransfer"));
    if (errors)
        text.addList(QStringLiteral("errors"), *errors);
    text.add(QStringLiteral("step"), step == WalletTransferStep::select ? "select" : "transfer");
    text.addObject(QStringLiteral("assetBean"), assetBean);
    text.add(QStringLiteral("status"), status == WalletTransferStatus::none ? "none" : "started");
    text.add(QStringLiteral("gasLimit"), QString::fromStdString(gasLimit.str()));
    text.add(QStringLiteral("gasPrice"), QString::fromStdString(gasPrice.str()));
    text.add(QStringLiteral("loading"), loading);
    return text.done();
}

WalletTransfer reducer(const WalletTransfer& state, const WalletTransferAction& action)
{
    WalletTransfer next = state;
    std::visit(
        [&next](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, WalletTransferInit>) {
                next = WalletTransfer();
                next.step = WalletTransferStep::transfer;
                next.assetBean = a.asset;
            } else if constexpr (std::is_same_v<A, WalletTransferStarted>) {
                next.errors = QStringList();
                next.status = WalletTransferStatus::started;
                next.loading = true;
            } else if constexpr (std::is_same_v<A, WalletTransferGas>) {
                next.gasPrice = a.gasPrice;
                next.gasLimit = a.gasLimit;
                next.gasUnread = false;
                next.gasRead = true;
            } else if constexpr (std::is_same_v<A, WalletTransferGasUnread>) {
                next.gasUnread = true;
                next.gasRead = false;
            } else if constexpr (std::is_same_v<A, WalletTransferTab>) {
                next.assetBean = a.asset;
                next.loading = false;
                next.gasRead = false;
            } else if constexpr (std::is_same_v<A, WalletTransferError>) {
                next.status = WalletTransferStatus::none;
                next.errors = next.errors.value_or(QStringList()) << a.text;
                next.loading = false;
            }
        },
        action);
    return next;
}
