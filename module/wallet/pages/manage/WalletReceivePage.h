#pragma once
// The receive page ("/receive"): one address of the wallet as text and as a
// QR code that holds the address alone. Named by the asset (arguments
// [address, asset]) or by the chain (the address alone). Parts:
// "receive.title", "receive.note", "receive.qr", "receive.address" and the
// copy button "receive.copy".
#include "wallet/RouteArguments.h"
#include "wallet/model/AddressBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class WalletReceivePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kQrSide = 150;
    using ChainLookup = std::function<std::shared_ptr<ChainBean>(qint64 cId)>;

    WalletReceivePage(std::shared_ptr<AddressBean> address, std::optional<AssetBean> asset, ChainLookup chainOf,
        QWidget* parent = nullptr);
    // The route's arguments in either form; none when they are neither.
    static std::optional<std::pair<std::shared_ptr<AddressBean>, std::optional<AssetBean>>> read(
        const RouteArguments& arguments);

    QImage qrImage() const { return qr_; }
    // "<symbol or chain> 收款", translated.
    static QString titleText(const std::optional<AssetBean>& asset, const ChainBean* chain);

private:
    QImage qr_;
};
