#include "FakeUpdateServer.h"

#include <QCryptographicHash>
#include <QJsonDocument>

namespace fakeupdate {

FakeUpdateServer::FakeUpdateServer(fakehttp::HttpServer& server)
    : server_(server)
{
    server_.route("GET", QStringLiteral("/version.json"), [this](const fakehttp::Request&) {
        return fakehttp::Response::json(QJsonDocument(versionFile()).toJson(QJsonDocument::Compact));
    });
}

void FakeUpdateServer::publish(const QString& versionName, int versionCode, qsizetype size, const QString& description)
{
    versionName_ = versionName;
    versionCode_ = versionCode;
    description_ = description;
    package_.resize(size);
    for (qsizetype i = 0; i < size; ++i)
        package_[i] = char((i * 31 + versionCode) & 0xff);
    server_.route("GET", packagePath(), [this](const fakehttp::Request&) {
        QByteArray body = package_;
        if (tampered_ && !body.isEmpty())
            body[body.size() / 2] = char(body[body.size() / 2] ^ 0x5a);
        if (cutAt_ >= 0)
            body.truncate(cutAt_);
        return fakehttp::Response::make(200, body, "application/vnd.android.package-archive");
    });
}

QString FakeUpdateServer::packagePath() const
{
    return QStringLiteral("/packages/update-%1.apk").arg(versionCode_);
}

QString FakeUpdateServer::versionUrl() const
{
    return server_.baseUrl() + QStringLiteral("/version.json");
}

QJsonObject FakeUpdateServer::versionFile() const
{
    return QJsonObject { { "versionName", versionName_ }, { "versionCode", versionCode_ },
        { "description", description_ }, { "url", server_.baseUrl() + packagePath() },
        { "fileSize", double(package_.size()) },
        { "sha256", QString::fromLatin1(QCryptographicHash::hash(package_, QCryptographicHash::Sha256).toHex()) } };
}

} // namespace fakeupdate
