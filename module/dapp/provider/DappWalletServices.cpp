#include "DappWalletServices.h"

#include "shell/ShellContext.h"
#include "wallet/context/dapp/DappBrowserHandler.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/sdk/WalletDependencies.h"
#include "wallet/widgets/WalletDialogs.h"

std::shared_ptr<DappWallet> makeDappWallet(
    const brindle::ProviderScope* scope, std::shared_ptr<DappBrowserHandler> handler)
{
    ChainService* chains = &chainServiceProvider(scope);
    RpcService* rpc = &rpcServiceProvider(scope);
    AccountService* accounts = &accountServiceProvider(scope);
    const shell::EngineRef engine = shell::EngineRef::current();
    std::weak_ptr<DappBrowserHandler> weakHandler = handler;

    auto w = std::make_shared<DappWallet>();
    w->chains = [chains] { return chains->chains(); };
    w->findEVMChain = [weakHandler](qint64 networkId) -> std::shared_ptr<ChainBean> {
        const std::shared_ptr<DappBrowserHandler> h = weakHandler.lock();
        return h ? h->findEVMChain(networkId) : nullptr;
    };
    w->changeChain = [weakHandler](std::shared_ptr<ChainBean> chain) {
        if (const std::shared_ptr<DappBrowserHandler> h = weakHandler.lock())
            h->changeChain(std::move(chain));
    };
    w->privateKeyOf
        = [accounts, engine](qint64 aaId) { return engine.run([&] { return accounts->privateKeyOf(aaId); }); };
    w->getGas = [rpc, engine](qint64 cId, std::optional<DappWallet::BigInt> limit) {
        return engine.run([&] { return rpc->getGas(cId, limit); });
    };
    w->signMessage = [chains, engine](qint64 coin, QString message, PrivateKey key) {
        return engine.run([&] { return chains->signMessage(coin, message, key); });
    };
    w->signPersonMessage = [chains, engine](qint64 coin, QString message, PrivateKey key) {
        return engine.run([&] { return chains->signPersonMessage(coin, message, key); });
    };
    w->signRawTransaction = [chains, engine](qint64 cId, QVariantMap params, PrivateKey key) {
        return engine.run([&] { return chains->signRawTransaction(cId, params, key); });
    };
    w->sendSignTransaction = [chains, engine](qint64 cId, PrivateKey key, QVariantMap params) {
        return engine.run([&] { return chains->sendSignTransaction(cId, key, params); });
    };
    w->addToken
        = [chains, engine](qint64 cId, QString contract, QString decimals, qint64 order, QString symbol, qint64 aaId) {
              return engine.run([&] { return chains->addToken(cId, contract, decimals, order, symbol, aaId); });
          };
    w->showLoading = [](QWidget* context) {
        const QPointer<QWidget> dialog = showLoadingDialog(context);
        return std::function<void()>([dialog] { closeLoadingDialog(dialog); });
    };
    return w;
}
