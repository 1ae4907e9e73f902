#pragma once
// The Messages tab's screen until the native recent-chats list is plugged in:
// an empty list with a hint. Main thread only.
#include "ui/ViewController.h"

class AlarmsPlaceholderViewController : public ViewController {
    Q_OBJECT
public:
    explicit AlarmsPlaceholderViewController(QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
};
