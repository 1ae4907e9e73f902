#pragma once
// The shared steps of the avatar, image and voice uploads: check the prepared
// file in its folder against the size limit (toasting the refusal), then send it
// to its servlet. Also the media folders under the documents folder. Main thread.
#include <QString>
#include <QVariant>
#include <functional>

class MediaUpload {
public:
    using Block = std::function<void()>;

    struct Job {
        QString logTag;
        QString dir; // the folder holding the file
        qint64 limit = 0; // largest size accepted
        QString emptyText; // toast for a missing or empty file
        QString tooLargeText; // toast above the limit
        QString servlet; // upload servlet name
        bool withTokenField = true;
    };

    // The documents folder followed by the catalogue folder of kind, without a
    // trailing slash; and with one.
    static QString dir(const QString& kind);
    static QString dirHasSlash(const QString& kind);

    // Sends the file of that name in dir to the servlet with "user_uid" and
    // "file_name" (and the "token" placeholder when asked). A name that reduces
    // to nothing fails at once; the blocks are those of the multipart upload.
    static void upload(const QString& dir, const QString& fileName, const QString& uid, const QString& servlet,
        bool withTokenField, std::function<void(qint64, qint64)> progress,
        std::function<void(const QString&)> completeFail, std::function<void(const QVariant&)> completeSucess);

    // processing first; a refusal calls processFaild; the upload's success
    // processOk, its failure processFaild. The uid is the uploading user's.
    static void process(const Job& job, const QString& fileName, const QString& uid, Block processing,
        Block processFaild, Block processOk);
};
