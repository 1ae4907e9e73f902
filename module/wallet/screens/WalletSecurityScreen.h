#pragma once
// The wallet security screen ("/security"): "忘记密码" opens the help alert;
// the biometric payment switch ("security.biometric", its state in
// "security.switch") turns on only after the wallet password (a sheet with
// "security.password" and "security.confirm") and a passed biometric check,
// and off only after a passed biometric check. The stored switch changes only
// then. The switch shows off until the stored setting has been read.
#include "wallet/screens/WalletScreenPorts.h"

#include "kit/BiometricUtil.h"

#include <QPointer>
#include <QWidget>

class AccountManagerHandler;
class QLabel;

class WalletSecurityScreen : public QWidget {
public:
    WalletSecurityScreen(AccountManagerHandler& handler, WalletScreenPorts ports, QWidget* parent = nullptr);

    bool switchOn() const { return on_; }
    // The name a toast gives the biometric kind; shown as it stands in every language.
    static QString kindName(kit::BiometricsType kind);
    // The switch picture of a state.
    static QString switchImage(bool on);

private:
    void setSwitch(bool on);
    QCoro::Task<void> readSetting();
    QCoro::Task<void> forgotPassword();
    QCoro::Task<void> turnOn();
    QCoro::Task<void> turnOff();
    QCoro::Task<void> confirmPassword(QPointer<QWidget> sheet, QString password);

    AccountManagerHandler& handler_;
    WalletScreenPorts ports_;
    bool on_ = false;
    QLabel* switch_ = nullptr;
};
