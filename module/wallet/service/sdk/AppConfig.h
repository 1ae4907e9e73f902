#pragma once
// The wallet's settings for one engine: four records made on first use with
// their initial values and overwritten in place by the apply operations of
// the SDK start. Main thread only.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class AppEvn { dev, puv, release };

struct AppPresentationSettings {
    bool usePackageAssets = true;
    bool immersive = false;
    QString appName;
};

struct AppRuntimeSettings {
    AppEvn env = AppEvn::release;
    QString channel = QStringLiteral("1001");
    std::optional<QString> override;
    QString version = QStringLiteral("5.1.0"); // never overwritten
};

struct AppFeatureFlags {
    bool multiSignEnabled = false;
    bool mpcEnabled = false;
    bool nftEnabled = false;
    std::optional<QString> first;
    std::optional<QString> second;
    std::optional<QString> third;
    QList<int> mpcSupportedChains;
};

struct AppWalletConnectSettings {
    bool enabled = true;
    bool v2Enabled = true;
    std::optional<QString> projectId;
    std::optional<QString> relayUrl;
    QString name = QStringLiteral("Nimbo Wallet");
    QString description = QStringLiteral("Nimbo Wallet");
    QString url;
    QStringList icons;
    std::optional<QString> redirect;
    bool linkMode = false;
};

struct NimboWalletConfig;

class AppConfig {
public:
    static AppPresentationSettings& presentation();
    static AppRuntimeSettings& runtime();
    static AppFeatureFlags& featureFlags();
    static AppWalletConnectSettings& walletConnect();

    static void applyPresentationSettings(const QString& appName, const QString& title);
    static void applyRuntimeSettings(AppEvn env);
    static void applyFeatureFlags(const NimboWalletConfig& config);
    static void applyWalletConnectSettings(const NimboWalletConfig& config);

    static QString appName() { return presentation().appName; }
    static AppEvn env() { return runtime().env; }
    static bool isDebug() { return env() == AppEvn::dev; }
    static QList<int> mpcSupportedChains() { return featureFlags().mpcSupportedChains; }
    // dev, puv, release by index; above 1 is release.
    static AppEvn evnAt(int index);
    static QString envName(AppEvn env);

    // The application-support directory, set once ("" until then).
    static QString webArchiveDir();
    // False when already set.
    static bool setWebArchiveDir(const QString& path);
};
