#pragma once
// Opens the wallet over the finance home: the core start again, the services
// in their fixed order, the settings of this opening, and the wallet's root
// app pushed full-screen (600 ms fade, system pops refused). The returned task
// ends when that route is popped. Main thread only.
#include "wallet/service/sdk/WalletDependencies.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class SdkRuntime {
public:
    static constexpr int kFadeMs = 600;
    // Pushes the root app holding the services over `context` and ends when its route is popped.
    using Presenter
        = std::function<QCoro::Task<void>(QPointer<QWidget> context, std::shared_ptr<WalletDependencies> dependencies)>;

    static QCoro::Task<void> openWallet(
        QPointer<QWidget> context, QString appName, int environmentIndex, QString title);

    // The engine's presenter (the root app's route), installed when the
    // engine that hosts the wallet starts. Without one an opening fails
    // once the services are built: nothing could be shown.
    static void setPresenter(Presenter presenter);
    // The holder of the last opening in this engine (none before the first).
    static std::shared_ptr<WalletDependencies> lastDependencies();
};
