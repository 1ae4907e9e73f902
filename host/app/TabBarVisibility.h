#pragma once
// The main tabs' rule for the tab bar: hidden while a hosted tab screen asked
// for it, while the selected tab's hosted screen shows a sub page, or while
// the selected tab's navigation stack holds more than one screen (whose top
// then hides the bottom bar while pushed, as the tab stacks mark it).
struct TabBarVisibility {
    bool hiddenByVeneer = false;
    bool rootIsContainerInSubPage = false;
    int navigationDepth = 1;
    bool topHidesBottomBar = false;

    bool shouldHide() const
    {
        return hiddenByVeneer || rootIsContainerInSubPage || navigationDepth > 1 || topHidesBottomBar;
    }
};
