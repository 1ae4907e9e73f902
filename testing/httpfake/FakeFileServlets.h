#pragma once
// The IM server's file servlets for loopback tests: the multipart uploaders
// (whole files and numbered chunks), the big-file download from an offset, and
// the big-file information call of the REST endpoint (what the server holds of
// a file). Every servlet wants an "Authorization" header with a known IM token.
// A chosen chunk can be made to fail or stall.
#include "FakeImRest.h"
#include "HttpServer.h"
#include "MultipartForm.h"

#include <QMap>
#include <QSet>

namespace fakehttp {

struct FileUpload {
    QString servlet;
    QByteArray authorization;
    QMap<QString, QString> fields; // the text parts
    QStringList fieldNames; // in the order they came
    QString filePartName; // "file" or "mFile"
    QString fileName;
    QByteArray fileContentType;
    QByteArray data;
};

class FakeFileServlets {
public:
    static inline const QString kBase = QStringLiteral("/sparrowtalk-pro/");

    // Registers the servlets on server and, when given, the big-file
    // information call on the REST fake, whose IM tokens are then accepted too.
    explicit FakeFileServlets(HttpServer& server, FakeImRest* rest = nullptr);

    void acceptToken(const QString& token, const QString& uid);

    // Accepted uploads (refused ones are not kept), all or of one servlet.
    QList<FileUpload> uploads(const QString& servlet = {}) const;
    // The next `times` requests carrying this chunk number fail this way.
    void failChunk(int chunk, Failure failure, int times = 1);
    // The next `times` uploads to a whole-file servlet fail this way.
    void failUploads(const QString& servlet, Failure failure, int times = 1)
    {
        uploadFailures_.insert(servlet, { failure, times });
    }

    // The whole file as the server holds it (empty until every chunk came);
    // "ShortVideoDownloader" serves it by file_md5 too.
    QByteArray bigFile(const QString& md5) const { return files_.value(md5); }
    // Holds a whole file under an MD5 (which need not match, to test checks).
    void putBigFile(const QString& md5, const QByteArray& content) { files_.insert(md5, content); }
    // Holds the first `held` chunks of a file, as after an interrupted upload.
    void putChunks(const QString& md5, const QByteArray& content, qint64 chunkSize, int held);
    // Chunk numbers received for a file, in order of arrival.
    QList<int> chunksReceived(const QString& md5) const { return arrivals_.value(md5); }
    // Answers big-file downloads with the whole file and 200, whatever the offset.
    void setIgnoreSkip(bool on) { ignoreSkip_ = on; }

    // Keeps every whole file the server is given (avatars, chat pictures and
    // voices, previews, profile media, big files once complete) in `folder`,
    // one file each, written as it arrives, and takes back what an earlier
    // run left there; false when the folder cannot be made.
    bool keepIn(const QString& folder);

    // A user's avatar, served by "UserAvatarDownloader" for user_uid.
    void setAvatar(const QString& uid, const QByteArray& image) { avatars_.insert(uid, image); }
    // A group's avatar ("BinaryDownloader", action "gavartar_d", file_name the
    // group id and ".jpg") is made at each download from its members'
    // avatars, unless a picture was stored under that name; 404 for a group
    // without members (none that the server knows).
    // A file served by "BinaryDownloader" for file_name (any action); when
    // given, the reply suggests suggestedName as the file's name. A chat image
    // uploaded to "MsgImageUploader" is served the same way under its
    // file_name, and its thumbnail (at most 200 wide) under "th_" + file_name;
    // a voice uploaded to "MsgVoiceUploader" and a location's preview uploaded
    // to "LocationPreviewUploader" under their file_name.
    void putBinary(const QString& fileName, const QByteArray& content, const QString& suggestedName = {})
    {
        binaries_.insert(fileName, { content, suggestedName });
    }
    // A profile photo or voice introduction: served by "BinaryDownloader"
    // for its file_name with or without a token, like an avatar.
    void putProfileMedia(const QString& fileName, const QByteArray& content)
    {
        binaries_.insert(fileName, { content, {} });
        profileMedia_.insert(fileName);
    }

private:
    struct Partial {
        qint64 totalLength = 0;
        int chunks = 0;
        QMap<int, QByteArray> received;
    };

    Response upload(const QString& servlet, const Request& request);
    Response chunk(const QString& servlet, FileUpload& upload);
    Response download(const Request& request);
    Response serve(const Request& request, const QByteArray* content, const QString& suggestedName) const;
    // A JPEG of the members' avatars in a grid; empty without members.
    QByteArray groupAvatar(const QStringList& members) const;
    RestReply bigFileInfo(const RestCall& call) const;
    bool authorized(const Request& request) const;
    int heldChunks(const QString& md5) const;
    // Writes one stored file into the kept folder under its kind, when there is one.
    void keep(const QString& kind, const QString& key, const QByteArray& content) const;

    FakeImRest* rest_ = nullptr;
    QHash<QString, QString> tokens_;
    QList<FileUpload> uploads_;
    QHash<int, QPair<Failure, int>> chunkFailures_;
    QHash<QString, QPair<Failure, int>> uploadFailures_;
    QHash<QString, Partial> partials_;
    QHash<QString, QByteArray> files_;
    QHash<QString, QList<int>> arrivals_;
    QHash<QString, QByteArray> avatars_;
    QHash<QString, QByteArray> videoPreviews_; // by the preview's file name
    QHash<QString, QPair<QByteArray, QString>> binaries_;
    QSet<QString> profileMedia_;
    bool ignoreSkip_ = false;
    QString keptIn_;
};

} // namespace fakehttp
