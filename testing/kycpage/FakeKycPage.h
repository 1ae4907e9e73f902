#pragma once
// The finance web app's pages on loopback, for scripts/run: the identity
// check's verification page ("/verify/<order>", where the finance fake sends
// the user) and the web app's start page, whose "#/card/Kyc" view the check
// returns to; and a stand-in of the browser's search engines
// ("/search/<engine>/", with "?q=" a results page), so that a new tab and a
// typed search stay in the local world; and a stand-in of the help desk's chat
// widget ("/help/widget.js?key=<key>"), whose command function opens its chat
// window over the page; and the app's official web site ("/site", each page
// under it the site's home). Plain HTML without scripts from elsewhere.
#include "httpfake/HttpServer.h"

#include <QStringList>

namespace fakekyc {

// The widget's key and the name of its command function, as the help-desk
// vendor gives them to its customer (the app's configuration names both).
inline constexpr char kHelpDeskWidgetPath[] = "/help/widget.js";
inline constexpr char kHelpDeskWidgetKey[] = "6f1c2e0a-4b7d-4c2a-9e51-3d8f0b7a2c64";
inline constexpr char kHelpDeskCommand[] = "HelpDeskWidget";
// Where the official web site lives on the web app host; its pages open
// under a red banner (#E64848) across their top.
inline constexpr char kSitePath[] = "/site";

class FakeKycPage {
public:
    explicit FakeKycPage(fakehttp::HttpServer& server);

    // "http://127.0.0.1:<port>": the web app host.
    QString baseUrl() const { return server_.baseUrl(); }
    // The orders whose verification page was opened, in order.
    QStringList openedOrders() const { return opened_; }
    // The words of each search page served, in order ("" for an engine's home).
    QStringList searches() const { return searches_; }

private:
    fakehttp::Response page(const fakehttp::Request& request);
    fakehttp::Response search(const fakehttp::Request& request);
    fakehttp::Response helpDeskWidget(const fakehttp::Request& request);

    fakehttp::HttpServer& server_;
    QStringList opened_;
    QStringList searches_;
};

} // namespace fakekyc
