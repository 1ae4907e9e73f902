#include "FakeFileServlets.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace fakehttp {

namespace {
const QStringList kWholeFileUploaders { "UserAvatarUploader", "MyPhotoUploder", "MyVoiceUploader", "MsgImageUploader",
    "MsgVoiceUploader", "ShortVideoThumbUploader", "LocationPreviewUploader" };
const QStringList kChunkUploaders { "BigFileUploader", "ShortVideoUploader" };
// The kinds of kept files, each a folder of its own.
const QString kKeptAvatars = QStringLiteral("avatars");
const QString kKeptBinaries = QStringLiteral("binaries");
const QString kKeptProfileMedia = QStringLiteral("profile");
const QString kKeptPreviews = QStringLiteral("previews");
const QString kKeptFiles = QStringLiteral("files");

Response ok()
{
    return Response::json(R"({"code":0})");
}

// Counts down a planned failure (a negative count fails forever); the failing
// reply, or none when no failure is due.
template <typename Key> std::optional<Response> dueFailure(QHash<Key, QPair<Failure, int>>& planned, const Key& key)
{
    auto it = planned.find(key);
    if (it == planned.end() || it->second == 0)
        return std::nullopt;
    if (it->second > 0)
        --it->second;
    Response r = ok();
    r.failure = it->first;
    return r;
}

// What the IM server keeps beside an uploaded chat image for the list's rows.
QByteArray thumbnailOf(const QByteArray& data)
{
    QImage image = QImage::fromData(data);
    if (image.isNull())
        return data;
    if (image.width() > 200)
        image = image.scaledToWidth(200, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "JPEG", 75) ? out : data;
}
}

FakeFileServlets::FakeFileServlets(HttpServer& server, FakeImRest* rest)
    : rest_(rest)
{
    for (const QString& servlet : kWholeFileUploaders + kChunkUploaders)
        server.route("POST", kBase + servlet, [this, servlet](const Request& r) { return upload(servlet, r); });
    server.route("GET", kBase + QStringLiteral("BigFileDownloader"), [this](const Request& r) { return download(r); });
    // Avatars are shown to anyone who has the address: the app's lists load
    // them by their address alone, with no token.
    server.route("GET", kBase + QStringLiteral("UserAvatarDownloader"), [this](const Request& r) {
        const auto it = avatars_.constFind(r.query.queryItemValue("user_uid", QUrl::FullyDecoded));
        if (it == avatars_.constEnd())
            return Response::json(R"({"error":"no such file"})", 404);
        return Response::make(200, *it, "application/octet-stream");
    });
    server.route("GET", kBase + QStringLiteral("BinaryDownloader"), [this](const Request& r) {
        // A group's avatar is made from its members' and, like theirs, shown
        // to anyone with its address; a picture stored under the group's name
        // stands in for it.
        if (r.query.queryItemValue("action") == QLatin1String("gavartar_d")
            && !binaries_.contains(r.query.queryItemValue("file_name", QUrl::FullyDecoded))) {
            QString gid = r.query.queryItemValue("file_name", QUrl::FullyDecoded);
            if (gid.endsWith(QLatin1String(".jpg")))
                gid.chop(4);
            const QByteArray image = rest_ ? groupAvatar(rest_->groupMembers(gid)) : QByteArray();
            if (image.isEmpty())
                return Response::json(R"({"error":"no such file"})", 404);
            return Response::make(200, image, "application/octet-stream");
        }
        const auto it = binaries_.constFind(r.query.queryItemValue("file_name", QUrl::FullyDecoded));
        // A profile's photos and voice introductions are shown like its
        // avatar: the app's profile pages load them by their address alone.
        const QString action = r.query.queryItemValue("action");
        const bool profileAction = action == QLatin1String("photo_d") || action == QLatin1String("pvoice_d");
        if (profileAction && it != binaries_.constEnd() && profileMedia_.contains(it.key()))
            return Response::make(200, it->first, "application/octet-stream");
        return it == binaries_.constEnd() ? serve(r, nullptr, {}) : serve(r, &it->first, it->second);
    });
    // A short video's preview picture. Its sender uploads it as the video's
    // MD5 and ".jpg"; a receiver asks with the name it keeps it under (the
    // duration, "_", the MD5 and ".jpg") and the video's MD5, which finds it.
    server.route("GET", kBase + QStringLiteral("ShortVideoThumbDownloader"), [this](const Request& r) {
        auto it = videoPreviews_.constFind(r.query.queryItemValue("thumb_image_file_name", QUrl::FullyDecoded));
        const QString md5 = r.query.queryItemValue("video_file_md5", QUrl::FullyDecoded);
        if (it == videoPreviews_.constEnd() && !md5.isEmpty())
            it = videoPreviews_.constFind(md5 + QStringLiteral(".jpg"));
        return serve(r, it == videoPreviews_.constEnd() ? nullptr : &*it, {});
    });
    // A short video as the chunk uploads left it, whole, by its MD5.
    server.route("GET", kBase + QStringLiteral("ShortVideoDownloader"), [this](const Request& r) {
        const auto it = files_.constFind(r.query.queryItemValue("file_md5", QUrl::FullyDecoded));
        return serve(r, it == files_.constEnd() ? nullptr : &*it, {});
    });
    if (rest)
        rest->on(1015, 23, 7, [this](const RestCall& call) { return bigFileInfo(call); });
}

QByteArray FakeFileServlets::groupAvatar(const QStringList& members) const
{
    // The first nine members, each in a square of a grid of one, two or
    // three a side, the rows and a short last row centred: their own avatar,
    // or a tint of their own without one.
    if (members.isEmpty())
        return {};
    constexpr int kSize = 180;
    const qsizetype shown = std::min<qsizetype>(members.size(), 9);
    const int side = shown == 1 ? 1 : shown <= 4 ? 2 : 3;
    const int cell = kSize / side;
    QImage canvas(kSize, kSize, QImage::Format_RGB32);
    canvas.fill(QColor(0xdd, 0xde, 0xe0));
    QPainter painter(&canvas);
    for (qsizetype i = 0; i < shown; ++i) {
        const int rows = int((shown + side - 1) / side);
        const int row = int(i / side);
        const int inRow = row == rows - 1 ? int(shown) - row * side : side;
        const QRect square((side - inRow) * cell / 2 + int(i % side) * cell + 1,
            (side - rows) * cell / 2 + row * cell + 1, cell - 2, cell - 2);
        const QImage own = QImage::fromData(avatars_.value(members.at(i)));
        if (own.isNull()) {
            // The same tint for the same member in every run.
            const QByteArray digest = QCryptographicHash::hash(members.at(i).toUtf8(), QCryptographicHash::Md5);
            const int hue = ((quint8(digest[0]) << 8) | quint8(digest[1])) % 360;
            painter.fillRect(square, QColor::fromHsv(hue, 120, 210));
        } else {
            painter.drawImage(square, own);
        }
    }
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    canvas.save(&buffer, "JPEG", 85);
    return out;
}

void FakeFileServlets::acceptToken(const QString& token, const QString& uid)
{
    tokens_.insert(token, uid);
}

QList<FileUpload> FakeFileServlets::uploads(const QString& servlet) const
{
    if (servlet.isEmpty())
        return uploads_;
    QList<FileUpload> list;
    for (const FileUpload& u : uploads_)
        if (u.servlet == servlet)
            list.append(u);
    return list;
}

void FakeFileServlets::failChunk(int chunk, Failure failure, int times)
{
    chunkFailures_.insert(chunk, { failure, times });
}

void FakeFileServlets::putChunks(const QString& md5, const QByteArray& content, qint64 chunkSize, int held)
{
    Partial& p = partials_[md5];
    p.totalLength = content.size();
    p.chunks = int((content.size() + chunkSize - 1) / chunkSize);
    for (int n = 1; n <= held && n <= p.chunks; ++n)
        p.received.insert(n, content.mid(qint64(n - 1) * chunkSize, chunkSize));
}

bool FakeFileServlets::authorized(const Request& request) const
{
    const QString auth = QString::fromUtf8(request.header("authorization"));
    if (auth.isEmpty())
        return false;
    return tokens_.contains(auth) || (rest_ && !rest_->uidForToken(auth).isEmpty());
}

Response FakeFileServlets::upload(const QString& servlet, const Request& request)
{
    if (!authorized(request))
        return Response::json(R"({"error":"unauthorized"})", 401);
    const auto parts = MultipartForm::parse(request.header("content-type"), request.body);
    if (!parts)
        return Response::json(R"({"error":"not multipart"})", 400);
    FileUpload u;
    u.servlet = servlet;
    u.authorization = request.header("authorization");
    int files = 0;
    for (const FormPart& p : *parts) {
        if (p.isFile) {
            ++files;
            u.filePartName = p.name;
            u.fileName = p.fileName;
            u.fileContentType = p.contentType;
            u.data = p.body;
        } else {
            u.fields.insert(p.name, QString::fromUtf8(p.body));
            u.fieldNames.append(p.name);
        }
    }
    if (files != 1)
        return Response::json(R"({"error":"one file part expected"})", 400);
    if (kChunkUploaders.contains(servlet))
        return chunk(servlet, u);
    if (auto failed = dueFailure(uploadFailures_, servlet))
        return *failed;
    uploads_.append(u);
    if (servlet == QLatin1String("MsgImageUploader")) {
        const QString name = u.fields.value("file_name", u.fileName);
        binaries_.insert(name, { u.data, {} });
        binaries_.insert(QStringLiteral("th_") + name, { thumbnailOf(u.data), {} });
        keep(kKeptBinaries, name, u.data);
        keep(kKeptBinaries, QStringLiteral("th_") + name, binaries_.value(QStringLiteral("th_") + name).first);
    } else if (servlet == QLatin1String("UserAvatarUploader")) {
        // Each user uploads only their own avatar: the token's owner.
        const QString auth = QString::fromUtf8(u.authorization);
        const QString owner = tokens_.contains(auth) ? tokens_.value(auth)
            : rest_                                  ? rest_->uidForToken(auth)
                                                     : QString();
        avatars_.insert(owner, u.data);
        keep(kKeptAvatars, owner, u.data);
        if (rest_)
            rest_->setAvatarFileName(owner, u.fields.value("file_name", u.fileName));
    } else if (servlet == QLatin1String("MyPhotoUploder") || servlet == QLatin1String("MyVoiceUploader")) {
        // A profile photo (with its thumbnail) or voice introduction: its file
        // and a row in its owner's list.
        const QString auth = QString::fromUtf8(u.authorization);
        const QString owner = tokens_.contains(auth) ? tokens_.value(auth)
            : rest_                                  ? rest_->uidForToken(auth)
                                                     : QString();
        const QString name = u.fields.value("file_name", u.fileName);
        putProfileMedia(name, u.data);
        keep(kKeptProfileMedia, name, u.data);
        const bool photo = servlet == QLatin1String("MyPhotoUploder");
        if (photo) {
            binaries_.insert(QStringLiteral("th_") + name, { thumbnailOf(u.data), {} });
            keep(kKeptBinaries, QStringLiteral("th_") + name, binaries_.value(QStringLiteral("th_") + name).first);
        }
        if (rest_ && !owner.isEmpty())
            rest_->addProfileMediaRow(owner, photo ? 0 : 1, name, u.data.size());
    } else if (servlet == QLatin1String("ShortVideoThumbUploader")) {
        videoPreviews_.insert(u.fields.value("file_name", u.fileName), u.data);
        keep(kKeptPreviews, u.fields.value("file_name", u.fileName), u.data);
    } else if (servlet == QLatin1String("MsgVoiceUploader") || servlet == QLatin1String("LocationPreviewUploader")) {
        // A voice, or a location's map preview ("location_d"), under its file_name.
        binaries_.insert(u.fields.value("file_name", u.fileName), { u.data, {} });
        keep(kKeptBinaries, u.fields.value("file_name", u.fileName), u.data);
    }
    return ok();
}

bool FakeFileServlets::keepIn(const QString& folder)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    keptIn_ = dir.absolutePath();
    // A file's name is its key in hex: keys are file names, ids and hashes
    // the clients chose, never a path of this folder.
    for (const QString& kind : { kKeptAvatars, kKeptBinaries, kKeptProfileMedia, kKeptPreviews, kKeptFiles }) {
        const QDir kept(dir.filePath(kind));
        for (const QFileInfo& entry : kept.entryInfoList(QDir::Files)) {
            QFile file(entry.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString key = QString::fromUtf8(QByteArray::fromHex(entry.fileName().toLatin1()));
            const QByteArray content = file.readAll();
            if (kind == kKeptAvatars)
                avatars_.insert(key, content);
            else if (kind == kKeptBinaries)
                binaries_.insert(key, { content, {} });
            else if (kind == kKeptProfileMedia)
                putProfileMedia(key, content);
            else if (kind == kKeptPreviews)
                videoPreviews_.insert(key, content);
            else
                files_.insert(key, content);
        }
    }
    return true;
}

void FakeFileServlets::keep(const QString& kind, const QString& key, const QByteArray& content) const
{
    if (keptIn_.isEmpty() || key.isEmpty())
        return;
    const QDir dir(keptIn_);
    if (!dir.mkpath(kind))
        return;
    QSaveFile file(dir.filePath(kind + QLatin1Char('/') + QString::fromLatin1(key.toUtf8().toHex())));
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size())
        file.commit();
}

Response FakeFileServlets::chunk(const QString&, FileUpload& u)
{
    bool okChunk = false;
    bool okChunks = false;
    bool okLength = false;
    const int n = u.fields.value("chunk").toInt(&okChunk);
    const int chunks = u.fields.value("chunks").toInt(&okChunks);
    const qint64 total = u.fields.value("totalLength").toLongLong(&okLength);
    const QString md5 = u.fields.value("totalFileMd5");
    if (!okChunk || !okChunks || !okLength || n < 1 || n > chunks || md5.isEmpty())
        return Response::json(R"({"error":"bad chunk fields"})", 400);

    if (auto failed = dueFailure(chunkFailures_, n))
        return *failed;
    uploads_.append(u);
    arrivals_[md5].append(n);
    Partial& p = partials_[md5];
    p.totalLength = total;
    p.chunks = chunks;
    p.received.insert(n, u.data);
    if (heldChunks(md5) == chunks) {
        QByteArray whole;
        for (int i = 1; i <= chunks; ++i)
            whole += p.received.value(i);
        if (whole.size() == total) {
            files_.insert(md5, whole);
            keep(kKeptFiles, md5, whole);
        }
    }
    return ok();
}

int FakeFileServlets::heldChunks(const QString& md5) const
{
    const Partial p = partials_.value(md5);
    int n = 0;
    while (p.received.contains(n + 1))
        ++n;
    return n;
}

RestReply FakeFileServlets::bigFileInfo(const RestCall& call) const
{
    const QJsonObject data = call.newData.toObject();
    if (data.value("user_uid").toString() != call.actorUid)
        return RestReply::refused(QStringLiteral("not allowed for this user"));
    const QString md5 = data.value("file_md5").toString();
    QJsonObject info;
    if (files_.contains(md5)) {
        info.insert("retCode", "1");
    } else if (const int held = heldChunks(md5); held > 0) {
        info.insert("retCode", "2");
        info.insert("chunkCount", QString::number(held));
    } else {
        info.insert("retCode", "0");
    }
    return RestReply::ok(QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)));
}

Response FakeFileServlets::serve(const Request& request, const QByteArray* content, const QString& suggestedName) const
{
    if (!authorized(request))
        return Response::json(R"({"error":"unauthorized"})", 401);
    if (!content)
        return Response::json(R"({"error":"no such file"})", 404);
    Response r = Response::make(200, *content, "application/octet-stream");
    if (!suggestedName.isEmpty())
        r.headers.append({ "Content-Disposition", "attachment; filename=\"" + suggestedName.toUtf8() + "\"" });
    return r;
}

Response FakeFileServlets::download(const Request& request)
{
    if (!authorized(request))
        return Response::json(R"({"error":"unauthorized"})", 401);
    const QString md5 = request.query.queryItemValue("file_md5", QUrl::FullyDecoded);
    bool okSkip = false;
    const qint64 skip = request.query.queryItemValue("skip_length").toLongLong(&okSkip);
    const auto it = files_.constFind(md5);
    if (it == files_.constEnd())
        return Response::json(R"({"error":"no such file"})", 404);
    if (!okSkip || skip < 0 || skip > it->size())
        return Response::json(R"({"error":"bad skip_length"})", 416);
    Response r;
    r.contentType = "application/octet-stream";
    if (ignoreSkip_ || skip == 0) {
        r.status = 200;
        r.body = *it;
        return r;
    }
    r.status = 206;
    r.body = it->mid(skip);
    r.headers.append(
        { "Content-Range", QStringLiteral("bytes %1-%2/%3").arg(skip).arg(it->size() - 1).arg(it->size()).toLatin1() });
    return r;
}

} // namespace fakehttp
