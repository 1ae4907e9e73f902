#pragma once
// Where the wallet back end is and how requests to it are signed. Read from
// configuration ("wallet.env", "wallet.backend.*"); the signing secret is a
// setting like the hosts and is never logged.
#include <QString>

struct ServiceApiSettings {
    QString env = QStringLiteral("release"); // "dev", "puv" or "release"
    QString testBaseUrl;
    QString releaseBaseUrl;
    QString signSecret;
    QString channel = QStringLiteral("1001");
    QString version = QStringLiteral("1.0.0");
    QString runtimeVersion = QStringLiteral("5.1.0");

    static ServiceApiSettings fromConfig();
    // The test host for "dev" and "puv", the release host otherwise.
    QString baseUrl() const { return env == QLatin1String("release") ? releaseBaseUrl : testBaseUrl; }
};
