#pragma once
// The finance web app's pages on loopback, for scripts/run: the identity
// check's verification page ("/verify/<order>", where the finance fake sends
// the user) and the web app's start page, whose "#/card/Kyc" view the check
// returns to; and a stand-in of the browser's search engines
// ("/search/<engine>/", with "?q=" a results page), so that a new tab and a
// typed search stay in the local world. Plain HTML without scripts from
// elsewhere.
#include "httpfake/HttpServer.h"

#include <QStringList>

namespace fakekyc {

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

    fakehttp::HttpServer& server_;
    QStringList opened_;
    QStringList searches_;
};

} // namespace fakekyc
