#pragma once
// The main tabs' rule for the tab bar: hidden while a hosted tab screen asked
// for it, while the selected tab's hosted screen shows a sub page, or while
// the selected tab's navigation stack holds more than one screen.
struct TabBarVisibility {
    bool hiddenByVeneer = false;
    bool rootIsContainerInSubPage = false;
    int navigationDepth = 1;

    bool shouldHide() const { return hiddenByVeneer || rootIsContainerInSubPage || navigationDepth > 1; }
};
