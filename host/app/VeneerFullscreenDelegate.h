#pragma once
// How a screen host tells the container it sits in that its hosted screen
// entered or left a sub page. Every operation is optional: the defaults do
// nothing. Main thread only.
class VeneerFullscreenDelegate {
public:
    virtual ~VeneerFullscreenDelegate() = default;
    virtual void setSwipeEnabled(bool enabled) { (void)enabled; }
    virtual void setBottomNavVisible(bool visible) { (void)visible; }
    virtual void updateNavLanguageFromVeneer() { }
    virtual void forceTabBarHiddenIfInSubPage() { }
};
