#include "JsonHttp.h"

#include "os/Log.h"
#include "os/Network.h"
#include "os/Wakeup.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QStringList>
#include <QUrl>

namespace shellapi {

QString JsonHttp::encodedQuery(const QList<std::pair<QString, QString>>& query)
{
    QStringList pairs;
    for (const auto& [key, value] : query)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join(QLatin1Char('&'));
}

net::HttpPart JsonHttp::filePart(const QString& path)
{
    net::HttpPart part;
    const QString fileName = QFileInfo(path).fileName().replace(QLatin1Char('"'), QLatin1Char('_'));
    part.setHeader(
        net::Header::ContentDisposition, QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
    part.setHeader(net::Header::ContentType, QStringLiteral("application/octet-stream"));
    part.setBodyFile(path);
    return part;
}

QCoro::Task<ApiReply> JsonHttp::read(
    net::Reply* reply, std::shared_ptr<bool> alive, QString what, QString replyTag, QString errorTag)
{
    // A reply destroyed unfinished (its manager went with the engine) ends the wait.
    const bool finished = reply->isFinished() || co_await untilSignal(reply, &net::Reply::finished);
    if (!finished || !*alive)
        co_return ApiReply::failure(0, QStringLiteral("engine ended"));
    reply->deleteLater();

    const int status = reply->httpStatus();
    if (reply->error() != net::Reply::NoError || status < 200 || status > 299) {
        const QString message = reply->errorString();
        Log::warn(errorTag + QStringLiteral("%1: %2 [%3]").arg(what, message).arg(status));
        co_return ApiReply::failure(status, message);
    }
    Log::info(replyTag + QStringLiteral("%1 [%2]").arg(what).arg(status));
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    if (!doc.isObject())
        co_return ApiReply::failure(status, QStringLiteral("the reply is not a JSON object"));
    co_return ApiReply::success(status, doc.object());
}

} // namespace shellapi
