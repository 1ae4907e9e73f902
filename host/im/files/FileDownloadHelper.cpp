#include "im/files/FileDownloadHelper.h"

#include "im/base/FileTool.h"
#include "im/base/ORUToolKits.h"
#include "im/files/SafeFileName.h"
#include "os/Log.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace {
QString suggestedName(QNetworkReply* reply)
{
    const QString disposition = QString::fromUtf8(reply->rawHeader("Content-Disposition"));
    static const QRegularExpression re(QStringLiteral("filename=\"?([^\";]+)\"?"));
    const QRegularExpressionMatch m = re.match(disposition);
    QString name = m.hasMatch() ? m.captured(1) : reply->url().fileName();
    name = SafeFileName::baseName(name);
    return name.isEmpty() ? QStringLiteral("download") : name;
}
}

QPointer<QNetworkReply> FileDownloadHelper::downloadCommonFile(const QString& url, const QString& toDir, Progress pg,
                                                               Complete complete)
{
    QNetworkRequest request{QUrl(url)};
    if (ORUToolKits::isHttps(url))
        ORUToolKits::setupHttps(&request);
    auto* nam = new QNetworkAccessManager;
    QNetworkReply* reply = nam->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [pg](qint64 received, qint64 total) {
        if (pg)
            pg(received, total);
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, nam, toDir, complete] {
        reply->deleteLater();
        nam->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            Log::warn(QStringLiteral("[FileDownloadHelper] 下载失败：%1").arg(reply->errorString()));
            if (complete)
                complete(false, {});
            return;
        }
        FileTool::tryCreateDirs(toDir);
        const QString path = toDir + u'/' + suggestedName(reply);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(reply->readAll()) < 0 || !file.commit()) {
            Log::warn(QStringLiteral("[FileDownloadHelper] 保存失败：%1").arg(path));
            if (complete)
                complete(false, {});
            return;
        }
        if (complete)
            complete(true, path);
    });
    return reply;
}
