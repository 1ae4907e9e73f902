#pragma once
// The host's answer to "checkForUpdate" and the decisions on it: which dialog
// follows, the version labels, and the size text of the download dialog. The
// host decides everything about versions; this only reads its reply.
#include <QString>
#include <QUrl>
#include <QVariant>

namespace mine {

struct UpdateCheck {
    enum class Outcome { notImplemented, failed, alreadyLatest, needUpdate };

    Outcome outcome = Outcome::failed;
    QString localName; // "?" when absent
    int localCode = 0;
    QString serverName; // the installed name when absent, empty or "0"
    int serverCode = 0; // the installed code when below 1
    QString description;
    QString updateUrl;
    qint64 fileSize = 0;
    QString message; // with "check_failed"
    // The package's SHA-256 (hex) when the host announces one; a download
    // that does not match it is never offered for install.
    QString sha256;

    static UpdateCheck read(const QVariantMap& reply);
    // An absent value is 0, an integer stays, anything else is read as a decimal integer (0 when it is none).
    static qint64 readInteger(const QVariant& value);
    // "512 B", "1.5 KB", ... up to GB.
    static QString formatFileSize(qint64 bytes);
    // Whether a package without an announced checksum may be installed: it
    // came (asked for and, after any redirect, answered) over https from the
    // host of the configured update address. Plain http could have been
    // changed on the way, and another host is not the operator's.
    static bool trustedWithoutDigest(const QUrl& asked, const QUrl& answered, const QUrl& updateAddress);

    QString installedLabel() const; // "v1.2.0 (12)"
    QString newestLabel() const;
};

} // namespace mine
