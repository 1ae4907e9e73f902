#pragma once
// The wallet's start inside an engine: the core start (column key, key
// library, language, back handling, locale, application-support folder) and
// the services built in their fixed order into a WalletDependencies holder.
// Main thread only; every step is awaited before the next.
#include "wallet/service/sdk/WalletDependencies.h"

#include <QCoroTask>
#include <QStringList>
#include <functional>
#include <memory>

class NimboWalletAppBridge;

class SdkBootstrap {
public:
    // Names each service start as it begins ("chainService.init", ...), for
    // the start-up order check.
    using Trace = std::function<void(const QString& step)>;

    static QCoro::Task<void> initializeSdkCore(std::shared_ptr<NimboWalletAppBridge> bridge);
    static QCoro::Task<std::shared_ptr<WalletDependencies>> createDependencies();
    static void configureRuntimeResolvers(const std::shared_ptr<WalletDependencies>& dependencies);

    // The engine's trace hook (none by default).
    static void setTrace(Trace trace);
    // The dapp code's resolvers, set by configureRuntimeResolvers.
    static ChainService* resolvedChainService();
    static RpcService* resolvedRpcService();
    // How often the back action was claimed for the wallet in this engine.
    static int backHandlingClaims();
};

QCoro::Task<std::shared_ptr<WalletDependencies>> bootstrapDependencies();
