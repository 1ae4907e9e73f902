#pragma once
// What the wallet's screens ask of the root app that hosts them: opening a
// route of the table and waiting for its result, whether a wallet exists,
// showing the home in place of the intro, storing a wallet preference and
// showing a toast.
// The root app fills them in; tests hand in their own. Main thread only.
#include "PortsCheck.h"
#include "wallet/RouteArguments.h"
#include "wallet/model/PrivateKey.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

struct WalletScreenPorts {
    // Pushes the route and yields the value it is closed with (invalid when none).
    std::function<QCoro::Task<QVariant>(QString route, RouteArguments arguments)> openRoute;
    std::function<bool()> hasAccount;
    // Builds the root route again: the home once a wallet exists.
    std::function<void()> showHome;
    std::function<void(QString key, QString value)> savePreference;
    // Shows a short message, a Chinese source text translated in the wallet's
    // language, the way the wallet's services do.
    // `args` fill its at-signs, as the lookup takes them.
    std::function<void(QString text, QVariant args)> toast;
    // The signing key of one of the wallet's addresses, read when it is needed.
    std::function<QCoro::Task<PrivateKey>(qint64 aaId)> privateKeyOf;
    // The chain ids of the wallet's address rows in the database, in row order.
    std::function<QCoro::Task<QList<qint64>>(qint64 accountId)> walletChainIds;
    // Puts the route's page in place of `current` (a route on the wallet's
    // navigator), as a replacing push does.
    std::function<void(QWidget* current, QString route, RouteArguments arguments)> replaceRoute;

    // The ports left empty; a screen calls any of them.
    QStringList unwired() const
    {
        return PortsCheck()("openRoute", openRoute)("hasAccount", hasAccount)("showHome", showHome)(
            "savePreference", savePreference)("toast", toast)("privateKeyOf", privateKeyOf)(
            "walletChainIds", walletChainIds)("replaceRoute", replaceRoute)
            .unwired();
    }
};
