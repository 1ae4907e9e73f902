#pragma once
// The Messages tab's root until the recent-chats list is installed: the
// tab-root bar buttons (search, more) over an empty list hint.
#include "screens/RootViewController.h"

class MessagesTabViewController : public RootViewController {
    Q_OBJECT
public:
    explicit MessagesTabViewController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
