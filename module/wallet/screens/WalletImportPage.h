#pragma once
// The import page ("/import"): the mnemonic and private-key tabs
// ("importPage.tab0", "importPage.tab1"), the secret field
// ("importPage.secret") with "importPage.paste" and the word chips
// ("importPage.tips"), the network row ("importPage.network", key tab), the
// two password fields ("importPage.password", "importPage.repeat") and
// "importPage.confirm". The setup state rebuilds the page; the typed texts
// and the tab live in `Fields`, kept by the route for its whole life. A
// successful import closes the route with the new account.
#include "wallet/screens/ImportForm.h"
#include "wallet/screens/WalletScreenPorts.h"

#include <QWidget>
#include <memory>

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

    WalletImportPage(WalletSetupHandler& handler, WalletScreenPorts ports, std::shared_ptr<Fields> fields, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString locale_; // the language the page was drawn in
    ImportForm::Inputs inputs() const;
    void switchTab(int tab);
    void setSecret(const QString& text);
    void refresh();
    void pickNetwork();
    void confirm();

    WalletSetupHandler& handler_;
    WalletScreenPorts ports_;
    std::shared_ptr<Fields> fields_;
    QPlainTextEdit* secret_ = nullptr;
    QStringListModel* tips_ = nullptr;
    QListView* tipsView_ = nullptr;
    QLabel* strength_ = nullptr;
    kit::SubmitButton* confirm_ = nullptr;
};
