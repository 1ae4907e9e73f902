#pragma once
// The top of an engine's screen tree: the app shell (theme colours, the root
// navigator, registered as navigatorKey when the entry's table row says so)
// with the entry's home page. Root apps with the language provider pass every
// language change on to the pages of the navigator as a QEvent::LanguageChange,
// so that each page re-applies its texts while the page stack stays.
#include "EntryTable.h"

#include <QWidget>
#include <functional>

namespace shell {

class Navigator;

class RootApp : public QWidget {
public:
    // makeHome gives the first page of the navigator.
    RootApp(const EntrySpec& spec, const HomeMaker& makeHome, QWidget* parent);
    ~RootApp() override;

    const EntrySpec& spec() const { return spec_; }
    Navigator* navigator() const { return navigator_; }
    // Whether the pages below see a bottom safe-area inset of 0 (the host keeps that area clear).
    bool zeroesBottomInset() const { return spec_.bottomPadding; }
    // The bottom safe-area inset as a page at `widget` sees it: 0 below a root
    // app that zeroes it, else the device's ("shell.safeArea.bottom").
    static int bottomInset(const QWidget* widget);
    // Keeps the bottom margin of `page`'s layout at `baseMargin` plus the inset
    // the page sees, re-read each time the page is shown or moved.
    static void keepAboveBottomInset(QWidget* page, int baseMargin);
    int languageRebuilds() const { return rebuilds_; }

    // What the back arrow of a placeholder home does: asks the host on the
    // engine's first channel ("onBackPressed"); none without a channel.
    static std::function<void()> hostBack(const EntrySpec& spec);

private:
    void rebuildForLanguage();

    EntrySpec spec_;
    Navigator* navigator_ = nullptr;
    int rebuilds_ = 0;
};

} // namespace shell
