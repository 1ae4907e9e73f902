#pragma once
// The finance tab's screen host (entry "financeMain").
#include "app/BaseVeneerViewController.h"

class FinanceVeneerViewController : public BaseVeneerViewController {
    Q_OBJECT
public:
    static FinanceVeneerViewController* createDefault();
    explicit FinanceVeneerViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
    bool handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply) override;
};
