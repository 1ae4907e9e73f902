#pragma once
// The short waiting screen of the IM start: a dark background with a large
// white spinner in the centre. Main thread only.
#include "ui/ViewController.h"

class StartWaitingViewController : public ViewController {
    Q_OBJECT
public:
    explicit StartWaitingViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
