#pragma once
// A dapp page on loopback for the dapp browser's tests and scripts/run: "/"
// connects to the injected provider, signs a message and typed data it verifies
// itself, has the wallet name a message's signer and sends 0.01 of the chain's
// coin, all through the published ethers library ("/ethers.umd.min.js", served
// from the pinned test tools). The page keeps
// what happened in window.dappResults and in its spans.
#include "httpfake/HttpServer.h"

namespace fakedapp {

class FakeDappPage {
public:
    explicit FakeDappPage(fakehttp::HttpServer& server);

    QString baseUrl() const { return server_.baseUrl(); }
    // Empty when the ethers bundle is installed; otherwise why the page cannot work.
    QString missing() const { return missing_; }

private:
    fakehttp::HttpServer& server_;
    QByteArray ethers_;
    QString missing_;
};

} // namespace fakedapp
