#include "wallet/data/api/ServiceApiSettings.h"

#include "os/Config.h"

ServiceApiSettings ServiceApiSettings::fromConfig()
{
    const Config& config = Config::instance();
    ServiceApiSettings s;
    s.env = config.string(QStringLiteral("wallet.env"), s.env);
    s.testBaseUrl = config.string(QStringLiteral("wallet.backend.testBaseUrl"));
    s.releaseBaseUrl = config.string(QStringLiteral("wallet.backend.releaseBaseUrl"));
    s.signSecret = config.string(QStringLiteral("wallet.backend.signSecret"));
    s.channel = config.string(QStringLiteral("wallet.backend.channel"), s.channel);
    return s;
}
