#pragma once
// The wallet's discover tab: the dapp directory from the wallet back end, a
// banner carousel, the popular dapps and the dapps by project type (a grid,
// or a carousel of game banners), under an address field whose forward
// button opens any address or searches the web. Every dapp opens in the
// multi-tab browser ("/global_browser") with a chain the account has an
// address on. Made anew each time the tab shows; it fetches the directory
// each time. Named "discover"; "discover.address", "discover.go",
// "discover.loading", "discover.failed" (a failed load, with its retry), "discover.banners", "discover.popular<i>",
// "discover.group<g>.item<i>", "discover.group<g>.games".
#include "wallet/screenutils/PortsCheck.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QVBoxLayout;
class WalletHandler;
struct DappEntity;

namespace discover {

class DappPage : public QWidget {
    Q_OBJECT
public:
    struct Ports {
        // The directory's "data" value; none when the reply is empty.
        std::function<QCoro::Task<std::optional<QJsonValue>>()> fetch;
        WalletScreenPorts screen;
        // Run before a dapp opens (the provider scripts load once).
        std::function<QCoro::Task<void>()> prepare;
        // Hands an address to the system browser.
        std::function<void(const QString& url)> openExternal;
        // The ports the page calls without a fallback of its own, left empty
        // (nothing need run before a dapp opens).
        QStringList unwired() const
        {
            return PortsCheck()("fetch", fetch)
                .within("screen", screen.unwired())("openExternal", openExternal)
                .unwired();
        }
    };

    DappPage(WalletHandler* walletHandler, Ports ports, QWidget* parent = nullptr);

    // The directory, or none when the request or the reading fails (logged).
    static QCoro::Task<std::optional<DappEntity>> fetchData(Ports ports);
    // Opens the browser at the URL; firstNetwork 1 here, 56 from the banners.
    static QCoro::Task<void> startDapp(
        QPointer<QWidget> context, QString url, WalletHandler* walletHandler, Ports ports, qint64 firstNetwork);

private:
    static QCoro::Task<void> load(QPointer<DappPage> self);
    void show(const DappEntity& entity);
    void open(const QString& url, qint64 firstNetwork = 1);
    void tapEntry(const QJsonObject& entry, bool itemRow);

    WalletHandler* walletHandler_;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    QLineEdit* field_;
    QWidget* loading_;
    QWidget* failed_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_;
};

} // namespace discover
