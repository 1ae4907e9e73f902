#include "im/files/FileUploadHelper.h"

#include "im/files/FileServlets.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Network.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <memory>

namespace {
struct Upload {
    QString path; // from a file, or
    QByteArray data; // from bytes
    bool fromFile = false;
    QString fileName;
    QString url;
    QVariantMap parameters;
    FileUploadHelper::Progress progress;
    FileUploadHelper::Success success;
    FileUploadHelper::Failure failure;
};

QByteArray quoted(const QString& text)
{
    // A quote or line break in a name would end the header early.
    QString t = text;
    t.replace(u'"', u'_').replace(u'\r', u'_').replace(u'\n', u'_');
    return '"' + t.toUtf8() + '"';
}

void fail(const Upload& u, const QString& error)
{
    Log::error(QStringLiteral("[FileUploadHelper] 上传失败（%1）：%2").arg(u.url, error));
    if (u.failure)
        u.failure(error);
}

void start(std::shared_ptr<Upload> u)
{
    const QUrl url(u->url);
    if (!url.isValid() || url.scheme().isEmpty()) {
        fail(*u, QStringLiteral("invalid URL"));
        return;
    }
    net::MultiPart multi;
    for (auto it = u->parameters.constBegin(); it != u->parameters.constEnd(); ++it) {
        net::HttpPart part;
        part.setHeader(net::Header::ContentDisposition, QByteArray("form-data; name=") + quoted(it.key()));
        part.setBody(it.value().toString().toUtf8());
        multi.append(part);
    }
    net::HttpPart filePart;
    const QByteArray partName = u->fromFile ? "file" : "mFile";
    filePart.setHeader(net::Header::ContentDisposition,
        QByteArray("form-data; name=\"") + partName + "\"; filename=" + quoted(u->fileName));
    filePart.setHeader(net::Header::ContentType, QByteArray("application/octet-stream"));
    if (u->fromFile) {
        // Read while it is sent; one that cannot be read is refused before anything goes out.
        if (QFile file(u->path); !file.open(QIODevice::ReadOnly)) {
            fail(*u, QStringLiteral("cannot read the file"));
            return;
        }
        filePart.setBodyFile(u->path);
    } else {
        filePart.setBody(u->data);
    }
    multi.append(filePart);

    net::Request request(url);
    request.setTransferTimeout(FileServlets::uploadTimeoutMs());
    FileServlets::setupRequest(&request);

    // One client per upload, gone with its reply.
    auto* nam = new net::AccessManager(QCoreApplication::instance()); // stopped with the app if still busy at quit
    net::Reply* reply = nam->post(request, multi);
    QObject::connect(reply, &net::Reply::uploadProgress, reply, [u](qint64 sent, qint64 total) {
        if (u->progress)
            u->progress(sent, total);
    });
    QObject::connect(reply, &net::Reply::finished, reply, [u, reply, nam] {
        reply->deleteLater();
        nam->deleteLater();
        const int status = reply->httpStatus();
        if (reply->error() != net::Reply::NoError && (status < 200 || status > 299)) {
            fail(*u, reply->errorString());
            return;
        }
        if (status < 200 || status > 299) {
            fail(*u, QStringLiteral("HTTP status %1").arg(status));
            return;
        }
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &error);
        if (error.error != QJsonParseError::NoError) {
            fail(*u, QStringLiteral("the reply is not JSON"));
            return;
        }
        if (u->success)
            u->success(doc.toVariant());
    });
}
}

namespace {
std::shared_ptr<Upload> makeUpload(const QString& fileName, const QString& url, const QVariantMap& parameters,
    FileUploadHelper::Progress progress, FileUploadHelper::Success success, FileUploadHelper::Failure failure)
{
    auto u = std::make_shared<Upload>();
    u->fileName = fileName;
    u->url = url;
    u->parameters = parameters;
    u->progress = std::move(progress);
    u->success = std::move(success);
    u->failure = std::move(failure);
    return u;
}
}

void FileUploadHelper::uploadFileImpl(const QString& path, const QString& fileName, const QString& url,
    const QVariantMap& parameters, Progress progress, Success success, Failure failure)
{
    auto u = makeUpload(fileName, url, parameters, std::move(progress), std::move(success), std::move(failure));
    u->path = path;
    u->fromFile = true;
    DispatchQueue::runOnMain([u] { start(u); });
}

void FileUploadHelper::uploadDataImpl(const QByteArray& data, const QString& fileName, const QString& url,
    const QVariantMap& parameters, Progress progress, Success success, Failure failure)
{
    auto u = makeUpload(fileName, url, parameters, std::move(progress), std::move(success), std::move(failure));
    u->data = data;
    DispatchQueue::runOnMain([u] { start(u); });
}
