#include "im/files/FileServlets.h"

#include "im/base/IMClientHooks.h"
#include "im/base/ORUToolKits.h"
#include "im/base/UserEntity.h"
#include "im/core/ClientCoreSDK.h"
#include "im/files/FileCatalogue.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Config.h"
#include "os/Network.h"

#include <QNetworkRequest>
#include <QUrl>

namespace {
constexpr qint64 kDefaultUploadTimeoutMs = 20000;
}

QString FileServlets::webBase()
{
    // The servlets sit beside the REST endpoint, so both follow one setting.
    QString rest = HttpRestHelper::restUrl();
    rest.chop(QStringLiteral("rest_post").size());
    return rest;
}

QString FileServlets::servletUrl(const QString& servlet)
{
    return webBase() + servlet;
}

QString FileServlets::tokenPlaceholder()
{
    return Config::instance().string(QStringLiteral("imfiles.tokenPlaceholder"));
}

int FileServlets::uploadTimeoutMs()
{
    return int(Config::instance().integer(QStringLiteral("imfiles.uploadTimeoutMs"), kDefaultUploadTimeoutMs));
}

QString FileServlets::downloadUrl(const QString& key, const QStringList& values)
{
    QStringList encoded;
    for (const QString& v : values)
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(v)));
    return fillDownloadUrl(key, encoded);
}

QString FileServlets::fillDownloadUrl(const QString& key, const QStringList& values)
{
    const QString format = FileCatalogue::downloadFormat(key);
    if (format.isEmpty())
        return {};
    const QString& url = format;
    // One pass over the places, so that a value holding "%2" stays as it is.
    QString result;
    result.reserve(url.size() + 64);
    for (qsizetype i = 0; i < url.size(); ++i) {
        if (url[i] == u'%' && i + 1 < url.size() && url[i + 1].isDigit()) {
            const int n = url[i + 1].digitValue();
            ++i;
            if (n == 1)
                result += servletUrl(FileCatalogue::downloadServlet(key));
            else if (n - 2 < values.size())
                result += values.at(n - 2);
            continue;
        }
        result += url[i];
    }
    return result;
}

bool FileServlets::isOwnServer(const QString& url)
{
    const QUrl target(url);
    const QUrl own(webBase());
    if (!target.isValid() || !own.isValid() || target.host().isEmpty())
        return false;
    const auto defaultPort
        = [](const QUrl& u) { return u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80; };
    return target.scheme().compare(own.scheme(), Qt::CaseInsensitive) == 0
        && target.host().compare(own.host(), Qt::CaseInsensitive) == 0
        && target.port(defaultPort(target)) == own.port(defaultPort(own));
}

void FileServlets::setupRequest(QNetworkRequest* request)
{
    if (!request)
        return;
    const QString url = request->url().toString();
    // Qt's default configuration verifies an https peer's chain and host name.
    net::Request signedIn;
    if (isOwnServer(url))
        ORUToolKits::setupAuthorization(&signedIn);
    if (signedIn.hasRawHeader("Authorization"))
        request->setRawHeader("Authorization", signedIn.rawHeader("Authorization"));
}

QString FileServlets::localUid()
{
    const auto user = IMClientHooks::localUser();
    if (!user || user->user_uid().isEmpty())
        return {};
    return user->user_uid();
}

QString FileServlets::currentLoginUserId()
{
    const QString uid = ClientCoreSDK::sharedInstance().currentLoginUserId();
    return uid.isEmpty() ? QString() : uid;
}
