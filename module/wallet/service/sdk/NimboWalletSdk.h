#pragma once
// The wallet's only entry from the rest of the module: initialize once with a
// configuration, then openWallet for every entry into the wallet (it ends when
// the user leaves). Its state is per engine: the configuration, the lifecycle,
// the started flag and the start in flight, which a second initialize shares.
// Every failure leaves as NimboWalletSdkException with a code. Main thread only.
#include "wallet/service/sdk/NimboWalletConfig.h"

#include <QCoroTask>
#include <QException>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class NimboWalletAppBridge;

enum class NimboWalletLifecycleState { idle, initializing, initialized, opening, ready, failed };

class NimboWalletSdkException : public QException {
public:
    NimboWalletSdkException(QString code, QString message, bool recoverable)
        : code(std::move(code))
        , message(std::move(message))
        , recoverable(recoverable)
        , utf8_(toString().toUtf8())
    {
    }
    const char* what() const noexcept override { return utf8_.constData(); }
    void raise() const override { throw *this; }
    NimboWalletSdkException* clone() const override { return new NimboWalletSdkException(*this); }
    QString toString() const;

    QString code;
    QString message;
    bool recoverable;

private:
    QByteArray utf8_;
};

// Holds the lifecycle; notifies only on a change.
class NimboWalletLifecycle : public QObject {
    Q_OBJECT
public:
    NimboWalletLifecycleState value() const { return value_; }
    void setValue(NimboWalletLifecycleState value);

signals:
    void changed(NimboWalletLifecycleState value);

private:
    NimboWalletLifecycleState value_ = NimboWalletLifecycleState::idle;
};

class NimboWalletSdk {
public:
    // The core start; replaceable per engine for tests of the facade alone.
    using CoreStart = std::function<QCoro::Task<void>()>;
    using Opener = std::function<QCoro::Task<void>(
        QPointer<QWidget> context, QString appName, int environmentIndex, QString title)>;

    static QCoro::Task<void> initialize(NimboWalletConfig config);
    static QCoro::Task<void> openWallet(QPointer<QWidget> context);
    static std::shared_ptr<NimboWalletAppBridge> bridge();

    static NimboWalletLifecycle& lifecycle();
    static const NimboWalletConfig& currentConfig();
    static bool started();

    static void setCoreStart(CoreStart start);
    static void setOpener(Opener opener);

    // A NimboWalletSdkException as it is; anything else under the given code.
    static NimboWalletSdkException _wrapError(
        std::exception_ptr error, const QString& code, const QString& fallbackMessage);

private:
    static void _applyRuntimeConfig(const NimboWalletConfig& config);
    static QCoro::Task<void> _initializeCore();
};
