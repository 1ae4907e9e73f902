#pragma once
// The wallet back-end host built from the configured server domain
// ("kit.serverDomain") and its fixed sub-domain label ("kit.web3Label").
#include <QString>

namespace kit {

struct HttpMagic {
    static QString web3Url();
};

} // namespace kit
