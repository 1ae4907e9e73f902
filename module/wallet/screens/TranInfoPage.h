#pragma once
// The transaction detail ("/tran_info"): the status picture
// ("tranInfo.status", its path in the property "image"), the amount
// ("tranInfo.amount") and the subtitle with the status ("tranInfo.subtitle"),
// the rows block, time, fee, addresses, transaction id and approvals
// ("tranInfo.row<i>", value "tranInfo.row<i>.value"; a tap copies), and
// "前往区块链浏览器" ("tranInfo.explorer"). While the transaction is pending
// or confirming the page follows the chain's height, fetches the receipt,
// moves the status on and stores the result. Main thread only.
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"
#include "wallet/data/remote/rpc/BlockHeightController.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/screens/TranInfoState.h"
#include "wallet/screenutils/PortsCheck.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>
class QVBoxLayout;

class TranInfoPage : public shell::TranslatedPage<QWidget> {
    Q_OBJECT
public:
    struct Ports {
        std::function<QCoro::Task<qint64>(qint64 cId)> blockNumber;
        // Pushes each new height into the controller while it has a listener.
        std::function<QCoro::Task<void>(qint64 cId, QPointer<BlockHeightController> controller)> listenBlocks;
        std::function<QCoro::Task<TranFromChain>(qint64 cId, QString txId)> transactionInfo;
        std::function<QCoro::Task<void>(TranBean tran, qint64 cId, QString ownAddress)> store;
        std::function<std::shared_ptr<ChainBean>(qint64 cId)> chainOf;
        // Whether the system opens the address, and opens it.
        std::function<bool(const QString& url)> openUrl;
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const
        {
            return PortsCheck()("blockNumber", blockNumber)("listenBlocks", listenBlocks)(
                "transactionInfo", transactionInfo)("store", store)("chainOf", chainOf)("openUrl", openUrl)
                .unwired();
        }
    };

    // The transaction is changed in place: the opener keeps sharing it.
    TranInfoPage(std::optional<AssetBean> asset, std::shared_ptr<TranBean> tran, std::shared_ptr<ChainBean> chain,
        Ports ports, QWidget* parent = nullptr);

    const TranInfoState& state() const { return state_; }
    bool following() const { return controller_ != nullptr; }

protected:
    void retranslate() override;

private:
    void render();
    void stopFollowing();
    QCoro::Task<void> firstHeight();
    QCoro::Task<void> onStreamHeight(qint64 height);
    QCoro::Task<void> lookUpSymbol();
    void store();
    QString symbol() const;

    std::optional<AssetBean> asset_;
    TranInfoState state_;
    std::shared_ptr<ChainBean> chain_;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    std::optional<QString> tokenSymbol_;
    shell::EngineRef engine_ = shell::EngineRef::current();
    QPointer<BlockHeightController> controller_;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
};
