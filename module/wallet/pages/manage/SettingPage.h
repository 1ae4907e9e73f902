#pragma once
// The wallet's settings ("/setting"): the current wallet's avatar and
// "<name>的钱包" ("setting.wallet", opens the wallet list), then the five
// entries ("setting.item0" to "setting.item4"): wallet security, the address
// book, preferences, networks and the help centre.
#include "wallet/screenutils/WalletScreenPorts.h"
#include "wallet/utils/AppLanguage.h"

#include <QCoroTask>
#include <QWidget>

class WalletHandler;

class SettingPage : public QWidget {
    Q_OBJECT
public:
    SettingPage(WalletHandler* handler, WalletScreenPorts ports, QString helpCenterBase, QWidget* parent = nullptr);

    // The help centre's address for a wallet language: the base, "/#/?lang="
    // and the language's key ("en" for a language the wallet does not offer).
    static QString helpCenterUrl(const QString& base, AppLanguage language);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The header names the wallet as the home's state has it now.
    void showName();
    void tapItem(int position);
    QCoro::Task<void> openWalletList();
    QCoro::Task<void> openNetworks();

    WalletHandler* handler_;
    WalletScreenPorts ports_;
    QString helpCenterBase_;
    class QLabel* name_ = nullptr;
};
