#include "wallet/service/sdk/AppConfig.h"

#include "os/Config.h"
#include "veneer/EngineContext.h"
#include "wallet/l10n/WalletL10n.h"
#include "wallet/service/sdk/NimboWalletConfig.h"

namespace {

struct Settings {
    AppPresentationSettings presentation;
    AppRuntimeSettings runtime;
    AppFeatureFlags flags;
    AppWalletConnectSettings walletConnect;
    QString webArchiveDir;
};

Settings& settings()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    if (engine)
        return engine->singleton<Settings>("wallet.appConfig");
    // Code outside every engine (a host-side test) gets its own copy.
    static Settings outside;
    return outside;
}

AppEvn evnOf(NimboWalletEnvironment env)
{
    return AppConfig::evnAt(int(env));
}

} // namespace

AppPresentationSettings& AppConfig::presentation()
{
    return settings().presentation;
}
AppRuntimeSettings& AppConfig::runtime()
{
    return settings().runtime;
}
AppFeatureFlags& AppConfig::featureFlags()
{
    return settings().flags;
}
AppWalletConnectSettings& AppConfig::walletConnect()
{
    return settings().walletConnect;
}

AppEvn AppConfig::evnAt(int index)
{
    if (index > 1)
        return AppEvn::release;
    return index == 1 ? AppEvn::puv : AppEvn::dev;
}

QString AppConfig::envName(AppEvn env)
{
    switch (env) {
    case AppEvn::dev:
        return QStringLiteral("dev");
    case AppEvn::puv:
        return QStringLiteral("puv");
    case AppEvn::release:
        break;
    }
    return QStringLiteral("release");
}

void AppConfig::applyPresentationSettings(const QString& appName, const QString& title)
{
    Q_UNUSED(title); // handed through, kept nowhere
    AppPresentationSettings& p = presentation();
    p.usePackageAssets = true;
    p.immersive = false;
    p.appName = appName;
    // The text lookup lies below the settings; it reads the app name through
    // this, per engine, from the first opening of the wallet on.
    WalletL10n::setBrandNameSource(&AppConfig::appName);
}

void AppConfig::applyRuntimeSettings(AppEvn env)
{
    AppRuntimeSettings& r = runtime();
    r.env = env;
    r.override.reset();
    r.channel = QStringLiteral("1001");
}

void AppConfig::applyFeatureFlags(const NimboWalletConfig& config)
{
    QList<AppEvn> environments;
    for (NimboWalletEnvironment e : config.environments)
        environments << evnOf(e); // mapped as the configuration asks; nothing depends on them
    AppFeatureFlags& f = featureFlags();
    f.multiSignEnabled = config.multiSignEnabled;
    f.mpcEnabled = config.mpcEnabled;
    f.nftEnabled = config.nftEnabled;
    f.first = config.featureA;
    f.second = config.featureB;
    f.third = config.featureC;
    f.mpcSupportedChains = config.mpcSupportedChains;
}

void AppConfig::applyWalletConnectSettings(const NimboWalletConfig& config)
{
    AppWalletConnectSettings& w = walletConnect();
    w.enabled = config.walletConnectEnabled;
    w.v2Enabled = config.walletConnectV2Enabled;
    w.projectId = config.walletConnectProjectId;
    w.relayUrl = config.walletConnectRelayUrl;
    w.name = config.walletConnectName;
    w.description = config.walletConnectDescription;
    w.url = config.walletConnectUrl;
    w.icons = config.walletConnectIcons;
    w.redirect = config.walletConnectRedirect;
    w.linkMode = config.walletConnectLinkMode;
}

QString AppConfig::webArchiveDir()
{
    return settings().webArchiveDir;
}

bool AppConfig::setWebArchiveDir(const QString& path)
{
    Settings& s = settings();
    if (!s.webArchiveDir.isEmpty() || path.isEmpty())
        return false;
    s.webArchiveDir = path;
    return true;
}

NimboWalletConfig NimboWalletConfig::financeHome(const QString& appName)
{
    NimboWalletConfig c;
    c.title = QStringLiteral("Web3");
    c.appName = appName;
    c.walletConnectUrl = Config::instance().string(QStringLiteral("wallet.web.url"));
    if (!c.walletConnectUrl.isEmpty())
        c.walletConnectIcons << c.walletConnectUrl + QStringLiteral("/icon.png");
    return c;
}
