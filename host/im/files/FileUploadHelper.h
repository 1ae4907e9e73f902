#pragma once
// The one multipart uploader of the host. Each upload gets its own HTTP client,
// a request time-out (FileServlets::uploadTimeoutMs), the IM token as the
// "Authorization" header, the text fields, then one file part of type
// "application/octet-stream". Callable from any thread: the request is made on
// the main thread, and success and failure are reported there, exactly once.
// Progress may be reported from the main thread only while the upload runs.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

class FileUploadHelper {
public:
    using Progress = std::function<void(qint64 completed, qint64 total)>;
    // The reply decoded as JSON.
    using Success = std::function<void(const QVariant& reply)>;
    // A transport error, a status outside 200..299 or a reply that is not JSON.
    using Failure = std::function<void(const QString& error)>;

    // The file at path travels as the part "file" named fileName.
    static void uploadFileImpl(const QString& path, const QString& fileName, const QString& url,
        const QVariantMap& parameters, Progress progress, Success success, Failure failure);
    // The bytes travel as the part "mFile" named fileName.
    static void uploadDataImpl(const QByteArray& data, const QString& fileName, const QString& url,
        const QVariantMap& parameters, Progress progress, Success success, Failure failure);
};
