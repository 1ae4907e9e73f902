#pragma once
// The update server of the app on loopback. "/version.json" names the newest
// release: {"versionName", "versionCode", "description", "url", "fileSize",
// "sha256"}, the package's address, size and SHA-256 as published. The
// package is served at "/packages/update-<code>.apk". It can be told to
// serve a tampered package (same size, other bytes) under the published
// checksum, to cut the package short, and to fail like any HttpServer route.
#include "httpfake/HttpServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace fakeupdate {

class FakeUpdateServer {
public:
    explicit FakeUpdateServer(fakehttp::HttpServer& server);

    // Publishes a release with a package of `size` bytes of fixed content.
    void publish(const QString& versionName, int versionCode, qsizetype size, const QString& description = {});
    void setTampered(bool on) { tampered_ = on; }
    // Serves only the first `bytes` of the package (the published size stays).
    void cutPackageAt(qsizetype bytes) { cutAt_ = bytes; }

    QJsonObject versionFile() const;
    QString versionUrl() const;
    QString packagePath() const;
    QByteArray package() const { return package_; }
    fakehttp::HttpServer& server() { return server_; }

private:
    fakehttp::HttpServer& server_;
    QString versionName_;
    int versionCode_ = 0;
    QString description_;
    QByteArray package_;
    bool tampered_ = false;
    qsizetype cutAt_ = -1;
};

} // namespace fakeupdate
