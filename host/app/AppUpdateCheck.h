#pragma once
// The host's answer to "checkForUpdate". With an update server configured
// ("update.versionUrl", the address of its version file) the newest release
// it names is set against the installed build: {"status": "need_update" or
// "already_latest", "localName", "localCode", "serverName", "serverCode",
// "description", "updateUrl", "fileSize", "sha256"}, or "check_failed" with a
// "message" when the file cannot be fetched or read. With none configured the
// check stays unimplemented ({"status": "not_implemented"}). Main thread only.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace AppUpdateCheck {

QString versionUrl();

// The answer for the installed version ({"versionName", "versionCode"}) and
// the bytes of the server's version file.
QVariantMap answer(const QVariantMap& installed, const QByteArray& versionFile);

// Fetches the version file and answers through done, unless context is gone by then.
void run(QObject* context, const QVariantMap& installed, std::function<void(const QVariantMap&)> done);

} // namespace AppUpdateCheck
