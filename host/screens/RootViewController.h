#pragma once
// The base of the tab-root screens: a "more" button (add friends, create a
// group, scan) and a search button in the navigation bar. Main thread only.
// The "more" menu is an action sheet whose actions are "alertAction0..2".
#include "screens/CommonViewController.h"

class RootViewController : public CommonViewController {
    Q_OBJECT
public:
    using CommonViewController::CommonViewController;

    virtual void initGUI();
    virtual void doMores();
    virtual void doSearch();
    // The menu's titles, in order; a screen with more entries adds its own.
    virtual QStringList moreMenuTitles() const;
    // The menu's item counted from 1: 1 add friends, 2 create a group, 3 scan;
    // anything else does nothing.
    virtual void onMoreMenuItem(int item);
    void gotoAddFriends();
    void gotoCreateGroup();
    void gotoScan();
};
