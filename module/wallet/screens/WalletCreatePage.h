#pragma once
// The create and back-up page ("/create"): draws the setup state's step
// (password, repeated password, warnings, mnemonic, word check) under a bar
// whose back button steps back through the flow. Made again on every change
// of the setup state; the handler keeps everything, the page nothing. On a
// confirmed creation it shows the success screen and then closes its route
// with the new account; on a confirmed back-up it closes with nothing.
#include "wallet/screens/WalletCreateFlow.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QWidget>

class WalletSetupHandler;

class WalletCreatePage : public QWidget {
public:
    WalletCreatePage(
        WalletSetupHandler& handler, WalletCreateFlow::Mode mode, WalletScreenPorts ports, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString locale_; // the language the page was drawn in
    QWidget* body();
    void back();
    void confirm();

    WalletSetupHandler& handler_;
    WalletCreateFlow::Mode mode_;
    WalletScreenPorts ports_;
};
