#pragma once
// Saving the add (or edit) network form: the checks in the order the user
// meets them, each refusal a source text, then the network stored in the
// chains table, the preferences, the catalogue, every wallet's addresses and
// the RPC facade. Nothing is stored before every check passed. The node is
// asked for its network id; a network id that an existing network has is
// refused, so that a node can never take over a network of the wallet (a
// network the user added and removed may come back). Main thread.
#include "wallet/model/ChainBean.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class BalanceService;
class ChainService;
class DaoManager;
class HttpClientBase;
class RpcService;
namespace veneer {
class EngineContext;
}

struct AddChainForm {
    QString name;
    QString rpcUrl;
    QString chainId; // optional
    QString symbol; // optional, "ETH" when empty
    QString explorer; // optional
};

class AddChainFlow {
public:
    static constexpr int kProbeTimeoutMs = 15000;

    struct Services {
        DaoManager* dao = nullptr;
        ChainService* chains = nullptr;
        BalanceService* balances = nullptr;
        RpcService* rpc = nullptr;
        std::shared_ptr<HttpClientBase> http;
        // Where the preferences are (the flow's awaits end outside the engine).
        veneer::EngineContext* engine = nullptr;
    };
    struct Result {
        QString failure; // a source text; empty when saved
        qint64 cId = 0;
        bool saved() const { return failure.isEmpty(); }
    };

    // `editing`: the network edited, none to add one. `loading` runs once the
    // quick checks passed, before the node is asked (the page shows its
    // loading dialog then).
    static QCoro::Task<Result> save(
        AddChainForm form, std::shared_ptr<ChainBean> editing, Services services, std::function<void()> loading = {});

    // An address of a node or explorer the form takes: http or https with a host.
    static bool isWebAddress(const QString& text);
    // The explorer text as stored: its first "www." removed.
    static QString explorerText(const QString& typed);
    // Where the explorer is probed.
    static QUrl explorerProbe(const QString& explorer);

private:
    static QCoro::Task<qint64> store(AddChainForm form, qint64 networkId, Services services);
    static QCoro::Task<qint64> update(AddChainForm form, qint64 networkId, qint64 cId, Services services);
};
