#pragma once
// The finance home's way into the wallet: starts the wallet SDK on first use,
// has it push the wallet over the home, keeps the loading overlay up until the
// wallet really shows (at least 1.2 s), keeps the host in full-screen mode
// while the wallet is open, and turns every failure into one message. Owns no
// widgets: it reports the overlay and failures through callbacks. Main thread.
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

namespace finance {

class WalletEntryFlow : public QObject {
public:
    static constexpr qint64 kMinimumOverlayMs = 1200;
    static constexpr qint64 kPauseMs = 180;
    static constexpr qint64 kRouteTimeoutMs = 20000;
    static constexpr qint64 kRouteCheckMs = 50;

    using OverlayCallback = std::function<void(bool shown, const QString& text)>;
    // What the user can do about a failure besides closing its message:
    // import afresh (the file is kept aside already), or import the wallets'
    // secrets again into the wallets as they are (the keyring lost its keys).
    enum class WayOn { None, ImportWallet, ImportSecrets };
    using FailureCallback = std::function<void(const QString& message, WayOn wayOn)>;

    // `home` is the finance home: its navigator takes the wallet, and its
    // engine's language picks the texts.
    WalletEntryFlow(QWidget* home, OverlayCallback onOverlay, FailureCallback onFailure);

    // The "Web3" segment: ignored while an opening (or the open wallet) runs.
    QCoro::Task<void> openWeb3WalletPage();
    bool opening() const { return opening_; }
    bool initialized() const { return initialized_; }
    // The message for a failure's text (network, time-out, anything else).
    QString errorMessage(const QString& error) const;
    static WayOn wayOnFor(const QString& error);
    // The way on from a wallet whose keys are gone or whose file was kept
    // aside: a wallet file whose secrets no key opens is copied aside,
    // unchanged, and keeps its wallets without their secrets (to be imported
    // again); the wallet then opens.
    QCoro::Task<void> importWalletAfresh();

private:
    struct WalletRun;
    // True once the wallet covers the home (or has already ended), false
    // after 20 s or when the home goes; rethrows the wallet's failure.
    QCoro::Task<bool> waitUntilWalletRouteShown(std::shared_ptr<WalletRun> run);
    QCoro::Task<void> ensureMinimumOverlay(qint64 startMs);
    bool routeCovered() const;
    QString text(const char* key) const;

    QPointer<QWidget> home_;
    shell::EngineRef engine_;
    OverlayCallback onOverlay_;
    FailureCallback onFailure_;
    bool opening_ = false;
    bool initialized_ = false;
};

} // namespace finance
