#include "HttpMagic.h"

#include "os/Config.h"

namespace kit {

QString HttpMagic::web3Url()
{
    const Config& config = Config::instance();
    return QStringLiteral("https://%1.%2")
        .arg(config.string(QStringLiteral("kit.web3Label"), QStringLiteral("web3")),
            config.string(QStringLiteral("kit.serverDomain"), QStringLiteral("tolvana.app")));
}

} // namespace kit
