#pragma once
// The Finance tab of a login that holds no product token (the host's own IM
// login gives none): what the finance home and the wallet it opens need, said
// in place of a home whose every request the account service refuses, and
// whose refusals would put the expired-login alert over every tab. Main
// thread only. Widgets: "financeUnavailable.title", "financeUnavailable.message".
#include "ui/ViewController.h"

class QLabel;

class FinanceUnavailableViewController : public ViewController {
    Q_OBJECT
public:
    explicit FinanceUnavailableViewController(QObject* parent = nullptr);
    ~FinanceUnavailableViewController() override;

protected:
    QWidget* loadView() override;

private:
    void retranslate();

    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
};
