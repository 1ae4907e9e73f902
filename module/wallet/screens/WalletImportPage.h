#pragma once
// The import page ("/import"): the mnemonic and private-key tabs
// ("importPage.tab0", "importPage.tab1"), the secret field
// ("importPage.secret") with "importPage.paste" and the word chips
// ("importPage.tips"), the network row ("importPage.network", key tab), the
// two password fields ("importPage.password", "importPage.repeat") and
// "importPage.confirm". The bar's "importPage.scan" puts a scanned mnemonic
// or key into the field (a key on the key tab). In the development
// environment "importPage.devAssets" and "importPage.devRandom" fill the
// form with the configured test mnemonic ("wallet.dev.testMnemonic") or a
// new one, and the configured test password ("wallet.dev.testPassword"). The setup state rebuilds the page; the typed
// texts and the tab live in `Fields`, kept by the route for its whole life. A successful import closes the route with
// the new account.
#include "wallet/screens/ImportForm.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QWidget>
#include <memory>

class Input;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QStringListModel;
class WalletSetupHandler;
namespace kit {
class SubmitButton;
}

class WalletImportPage : public QWidget {
public:
    struct Fields {
        int tab = ImportForm::mnemonicTab;
        QString secret;
        QString name; // no field shows it
        QString password;
        QString repeat;
    };

    WalletImportPage(WalletSetupHandler& handler, WalletScreenPorts ports, std::shared_ptr<Fields> fields,
        QWidget* parent = nullptr);

    static constexpr int kScanWriteDelayMs = 200;
    // Written by the page (paste, chips, scan), not typed: no filter applies.
    void setSecret(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString locale_; // the language the page was drawn in
    ImportForm::Inputs inputs() const;
    void switchTab(int tab);
    void refresh();
    void devFill(bool random);
    void pickNetwork();
    void confirm();

    WalletSetupHandler& handler_;
    WalletScreenPorts ports_;
    std::shared_ptr<Fields> fields_;
    QPlainTextEdit* secret_ = nullptr;
    QStringListModel* tips_ = nullptr;
    QListView* tipsView_ = nullptr;
    Input* password_ = nullptr;
    kit::SubmitButton* confirm_ = nullptr;
};
