#pragma once
// The transfer page's state: the asset being sent, the last fee estimate and
// whether a transfer runs, with the failure text of the last one.
#include "wallet/model/AssetBean.h"

#include <QStringList>
#include <boost/multiprecision/cpp_int.hpp>
#include <optional>
#include <variant>

enum class WalletTransferStep { select, transfer };
enum class WalletTransferStatus { none, started };

struct WalletTransfer {
    using BigInt = boost::multiprecision::cpp_int;

    std::optional<QStringList> errors = QStringList();
    WalletTransferStep step = WalletTransferStep::select;
    std::optional<AssetBean> assetBean;
    WalletTransferStatus status = WalletTransferStatus::none;
    BigInt gasLimit = 0;
    BigInt gasPrice = 0;
    // The last fee estimate could not be read: the fee shown is no estimate.
    bool gasUnread = false;
    // An estimate for the asset and network now chosen has arrived (a fee
    // kept from before it, or from another asset, is none).
    bool gasRead = false;
    bool loading = false;

    bool operator==(const WalletTransfer& other) const = default;
    QString toString() const;
};

struct WalletTransferInit {
    std::optional<AssetBean> asset;
};
struct WalletTransferStarted { };
struct WalletTransferGas {
    WalletTransfer::BigInt gasPrice;
    WalletTransfer::BigInt gasLimit;
};
struct WalletTransferGasUnread { };
struct WalletTransferTab {
    AssetBean asset;
};
struct WalletTransferError {
    QString text;
};
using WalletTransferAction = std::variant<WalletTransferInit, WalletTransferStarted, WalletTransferGas,
    WalletTransferGasUnread, WalletTransferTab, WalletTransferError>;

WalletTransfer reducer(const WalletTransfer& state, const WalletTransferAction& action);
