#include "app/AppUpdateCheck.h"

#include "os/Config.h"
#include "os/Log.h"
#include "os/Network.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

namespace AppUpdateCheck {

namespace {

constexpr int kFetchTimeoutMs = 15000;

QVariantMap failed(QVariantMap answer, const QString& message)
{
    answer.insert(QStringLiteral("status"), QStringLiteral("check_failed"));
    answer.insert(QStringLiteral("message"), message);
    return answer;
}

net::AccessManager& network()
{
    static net::AccessManager* manager = new net::AccessManager;
    return *manager;
}

} // namespace

QString versionUrl()
{
    return Config::instance().string(QStringLiteral("update.versionUrl"));
}

QVariantMap answer(const QVariantMap& installed, const QByteArray& versionFile)
{
    const int localCode = installed.value(QStringLiteral("versionCode")).toInt();
    QVariantMap answer { { QStringLiteral("localName"), installed.value(QStringLiteral("versionName")) },
        { QStringLiteral("localCode"), localCode } };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(versionFile, &parseError);
    const QJsonObject file = document.object();
    const QJsonValue code = file.value(QStringLiteral("versionCode"));
    const QJsonValue size = file.value(QStringLiteral("fileSize"));
    const QUrl package(file.value(QStringLiteral("url")).toString());
    const auto wholeNumber = [](const QJsonValue& v) { return v.isDouble() && v.toDouble() == double(v.toInteger()); };
    if (!document.isObject() || !wholeNumber(code) || code.toInteger() < 1 || !wholeNumber(size) || size.toInteger() < 0
        || !package.isValid()
        || (package.scheme() != QLatin1String("https") && package.scheme() != QLatin1String("http")))
        return failed(answer, QStringLiteral("the update server's version file cannot be read"));
    const int serverCode = int(code.toInteger());
    answer.insert(QStringLiteral("status"),
        serverCode > localCode ? QStringLiteral("need_update") : QStringLiteral("already_latest"));
    answer.insert(QStringLiteral("serverName"), file.value(QStringLiteral("versionName")).toString());
    answer.insert(QStringLiteral("serverCode"), serverCode);
    answer.insert(QStringLiteral("description"), file.value(QStringLiteral("description")).toString());
    answer.insert(QStringLiteral("updateUrl"), package.toString());
    answer.insert(QStringLiteral("fileSize"), qlonglong(size.toInteger()));
    answer.insert(QStringLiteral("sha256"), file.value(QStringLiteral("sha256")).toString());
    return answer;
}

void run(QObject* context, const QVariantMap& installed, std::function<void(const QVariantMap&)> done)
{
    const QUrl url(versionUrl());
    if (url.isEmpty()) {
        done({ { QStringLiteral("status"), QStringLiteral("not_implemented") } });
        return;
    }
    net::Request request(url);
    request.setTransferTimeout(kFetchTimeoutMs);
    net::Reply* reply = network().get(request);
    QPointer<QObject> alive(context);
    QObject::connect(reply, &net::Reply::finished, reply, [reply, alive, installed, done] {
        reply->deleteLater();
        if (!alive)
            return;
        if (reply->error() != net::Reply::NoError) {
            Log::warn(QStringLiteral("[Update] version file not fetched: %1").arg(reply->errorString()));
            done(failed({ { QStringLiteral("localName"), installed.value(QStringLiteral("versionName")) },
                            { QStringLiteral("localCode"), installed.value(QStringLiteral("versionCode")).toInt() } },
                reply->errorString()));
            return;
        }
        done(answer(installed, reply->readAll()));
    });
}

} // namespace AppUpdateCheck
