#pragma once
// The wallet security screen ("/security"): "忘记密码" opens the help alert;
// the biometric payment switch ("security.biometric", its state in
// "security.switch") turns on only after the wallet password (a sheet with
// "security.password" and "security.password.confirm") and a passed biometric check,
// and off only after a passed biometric check. The stored switch changes only
// then. The switch shows off until the stored setting has been read. The
// switch and the flows belong to the route (WalletSecuritySwitch), not to one
// build of the screen: a flow finishes even when a rebuild replaced the
// screen that started it.
#include "biometrics/BiometricUtil.h"
#include "shell/ShellContext.h"
#include "wallet/screens/WalletSecuritySwitch.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AccountManagerHandler;
class QLabel;

class WalletSecurityScreen : public QWidget {
public:
    WalletSecurityScreen(AccountManagerHandler& handler, WalletScreenPorts ports,
        std::shared_ptr<WalletSecuritySwitch> state = std::make_shared<WalletSecuritySwitch>(),
        QWidget* parent = nullptr);

    bool switchOn() const { return state_->isOn(); }
    // The name a toast gives the biometric kind; shown as it stands in every language.
    static QString kindName(kit::BiometricsType kind);
    // The switch picture of a state.
    static QString switchImage(bool on);

private:
    void showSwitch();
    QCoro::Task<void> forgotPassword();
    QCoro::Task<void> turnOn();
    QCoro::Task<void> turnOff();
    static QCoro::Task<void> readSetting(std::shared_ptr<WalletSecuritySwitch> state, shell::EngineRef engine);
    // The password sheet's check: the password, then the phone's biometrics.
    // True when the sheet closes, with the biometric kind found put in `kind`.
    static QCoro::Task<bool> confirmPassword(AccountManagerHandler* handler, shell::EngineRef engine,
        std::shared_ptr<WalletSecuritySwitch> state, std::shared_ptr<std::optional<kit::BiometricsType>> kind,
        QString password);

    AccountManagerHandler& handler_;
    WalletScreenPorts ports_;
    std::shared_ptr<WalletSecuritySwitch> state_;
    QWidget* switch_ = nullptr;
};
