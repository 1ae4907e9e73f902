#pragma once
// The mall tab's screen host (entry "main").
#include "app/BaseVeneerViewController.h"

class MallVeneerViewController : public BaseVeneerViewController {
    Q_OBJECT
public:
    static MallVeneerViewController* createDefault();
    explicit MallVeneerViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
