#pragma once
// The cloud tab's screen host (entry "uboMain").
#include "app/BaseVeneerViewController.h"

class CloudVeneerViewController : public BaseVeneerViewController {
    Q_OBJECT
public:
    static CloudVeneerViewController* createDefault();
    explicit CloudVeneerViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
