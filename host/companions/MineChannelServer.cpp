#include "companions/MineChannelServer.h"

#include "chat/AmrWavConverter.h"
#include "companions/CompanionHost.h"
#include "companions/CompanionRecords.h"
#include "im/base/FileTool.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/files/AvatarHelper.h"
#include "im/files/SendImageHelper.h"
#include "im/files/SendVoiceHelper.h"
#include "im/files/UploadPVoiceHelper.h"
#include "im/files/UploadPhotoHelper.h"
#include "im/rest/HttpRestHelper.h"
#include "media/CaptureDevice.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "os/UserDefaults.h"
#include "screens/ViewControllerFactory.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QStandardPaths>

using veneer::MethodReply;

namespace {

const QString kTag = QStringLiteral("【我的通道】");
const QString kAvatarKey = QStringLiteral("im_user_avatar_filename");
const QString kNicknameKey = QStringLiteral("im_user_nickname");
const QString kSexKey = QStringLiteral("im_user_sex");
const QString kWhatsUpKey = QStringLiteral("im_user_whats_up");
const QString kDescKey = QStringLiteral("im_user_desc");
constexpr int kPhotos = 0;
constexpr int kVoices = 1;

std::shared_ptr<UserEntity> localUser()
{
    return IMClientManager::sharedInstance().localUserInfo();
}

QString arg(const QVariantMap& args, const char* key)
{
    return CompanionHost::text(args, QString::fromLatin1(key));
}

QVariantMap result(bool success)
{
    return { { QStringLiteral("success"), success } };
}

// A text stored when there is one, removed when it is empty.
void storeOrRemove(const QString& key, const QString& value)
{
    if (value.isEmpty())
        UserDefaults::standard().removeObjectForKey(key);
    else
        UserDefaults::standard().setString(key, value);
}

// A REST change whose success updates the local user and its stored copies.
void change(MethodReply reply, std::function<void(HttpRestHelper::TextDone)> send, std::function<void()> onSuccess)
{
    send([reply, onSuccess](bool success, QString, RestOutcome) {
        if (success) {
            onSuccess();
            UserDefaults::standard().synchronize();
        }
        reply.success(result(success));
    });
}

void updateUserProfile(const QVariantMap& args, MethodReply reply)
{
    const QString nickname = arg(args, "nickname");
    const QString given = arg(args, "sex");
    const QString sex = given.isEmpty() ? QStringLiteral("1") : given;
    const QString uid = CompanionRecords::localUid();
    change(
        reply,
        [=](HttpRestHelper::TextDone done) {
            HttpRestHelper::sharedInstance().submitUserBaseInfoModifiyToServer(uid, nickname, sex, done, nullptr);
        },
        [nickname, sex] {
            if (const auto user = localUser()) {
                user->setNickname(nickname);
                user->setUser_sex(sex);
            }
            UserDefaults::standard().setString(kNicknameKey, nickname);
            UserDefaults::standard().setString(kSexKey, sex);
        });
}

void updateWhatsUp(const QVariantMap& args, MethodReply reply)
{
    const QString whatsUp = arg(args, "whatsUp");
    const QString uid = CompanionRecords::localUid();
    change(
        reply,
        [=](HttpRestHelper::TextDone done) {
            HttpRestHelper::sharedInstance().submitUserWhatsUpModifiyToServer(uid, whatsUp, done, nullptr);
        },
        [whatsUp] {
            if (const auto user = localUser())
                user->setWhatsUp(whatsUp);
            storeOrRemove(kWhatsUpKey, whatsUp);
        });
}

void updateUserDesc(const QVariantMap& args, MethodReply reply)
{
    const QString desc = arg(args, "userDesc");
    const QString uid = CompanionRecords::localUid();
    change(
        reply,
        [=](HttpRestHelper::TextDone done) {
            HttpRestHelper::sharedInstance().submitUserOtherCaptionModifiyToServer(uid, desc, done, nullptr);
        },
        [desc] {
            if (const auto user = localUser())
                user->setUserDesc(desc);
            storeOrRemove(kDescKey, desc);
        });
}

void updatePassword(const QVariantMap& args, MethodReply reply)
{
    HttpRestHelper::sharedInstance().submitUserPasswordModifiyToServer(
        CompanionRecords::localUid(), arg(args, "oldPassword"), arg(args, "newPassword"),
        [reply](bool success, QString, RestOutcome) { reply.success(result(success)); }, nullptr);
}

void mediaCount(MethodReply reply)
{
    const QString uid = CompanionRecords::localUid();
    if (uid.isEmpty()) {
        reply.success(QVariantMap { { QStringLiteral("photosCount"), 0 }, { QStringLiteral("voiceCount"), 0 } });
        return;
    }
    HttpRestHelper::sharedInstance().queryPhotosOrVoicesCountFromServer(
        uid,
        [reply](bool success, int photos, int voices, RestOutcome) {
            // Zero counts would read as no photos and no voices uploaded.
            if (!success)
                return CompanionHost::answerLoadFailed(reply, QStringLiteral("The media counts"));
            reply.success(
                QVariantMap { { QStringLiteral("photosCount"), photos }, { QStringLiteral("voiceCount"), voices } });
        },
        nullptr);
}

QString mediaUrl(int resourceType, const QString& fileName)
{
    return CompanionHost::orEmpty(resourceType == kPhotos ? UploadPhotoHelper::getPhotoDownloadURL(fileName)
                                                          : UploadPVoiceHelper::getVoiceDownloadURL(fileName));
}

void mediaList(int resourceType, MethodReply reply)
{
    const QString uid = CompanionRecords::localUid();
    if (uid.isEmpty()) {
        reply.success(QVariantList {});
        return;
    }
    HttpRestHelper::sharedInstance().queryPhotosOrVoicesListFromServer(
        uid, resourceType,
        [reply, resourceType](bool success, QList<QVariantMap> rows, RestOutcome) {
            // An empty list would read as nothing uploaded yet.
            if (!success)
                return CompanionHost::answerLoadFailed(
                    reply, resourceType == kPhotos ? QStringLiteral("The photos") : QStringLiteral("The voices"));
            QVariantList items;
            for (const QVariantMap& row : rows) {
                const QString fileName = CompanionHost::text(row, QStringLiteral("res_file_name"));
                items << CompanionRecords::mediaItem(row, mediaUrl(resourceType, fileName));
            }
            reply.success(items);
        },
        nullptr);
}

void deleteMedia(const QVariantMap& args, MethodReply reply)
{
    const QString resourceId = arg(args, "resourceId");
    const QString fileName = arg(args, "fileName");
    const QString resType = arg(args, "resType");
    if (resourceId.isEmpty() || fileName.isEmpty() || resType.isEmpty()) {
        reply.success(result(false));
        return;
    }
    HttpRestHelper::sharedInstance().submitDeleteProfileBinaryToServer(
        resourceId, fileName, resType, [reply](bool success, QString, RestOutcome) { reply.success(result(success)); },
        nullptr);
}

// The picked image, when the path is acceptable and holds one.
QImage pickedImage(const QVariantMap& args)
{
    const QString path = MineChannelServer::acceptedUploadPath(arg(args, "path"));
    if (path.isNull()) {
        Log::warn(kTag + QStringLiteral("拒绝上传临时目录以外的文件: ") + arg(args, "path"));
        return {};
    }
    return QImage(path);
}

void uploadAvatar(const QVariantMap& args, MethodReply reply)
{
    const QImage image = pickedImage(args);
    const QString fileName = image.isNull() ? QString() : AvatarHelper::preparedAvatarForUpload(image);
    if (fileName.isEmpty()) {
        reply.success(result(false));
        return;
    }
    AvatarHelper::processAvatarUpload(
        fileName, [] {}, [reply] { reply.success(result(false)); },
        [reply, fileName] {
            const auto user = localUser();
            if (user) {
                user->setUserAvatarFileName(fileName);
                UserDefaults::standard().setString(kAvatarKey, fileName);
                UserDefaults::standard().synchronize();
            }
            const QString uid = CompanionRecords::localUid();
            reply.success(QVariantMap { { QStringLiteral("success"), true },
                { QStringLiteral("avatarUrl"),
                    uid.isEmpty() ? QStringLiteral("")
                                  : CompanionHost::orEmpty(AvatarHelper::getUserAvatarDownloadURL(uid)) } });
        });
}

void uploaded(MethodReply reply, const QString& fileName, const QString& url)
{
    reply.success(QVariantMap { { QStringLiteral("success"), true }, { QStringLiteral("fileName"), fileName },
        { QStringLiteral("url"), url } });
}

void uploadPhoto(const QVariantMap& args, MethodReply reply)
{
    const QImage image = pickedImage(args);
    const QString fileName = image.isNull() ? QString() : SendImageHelper::preparedImageForUpload(image, 1);
    if (fileName.isEmpty()) {
        reply.success(result(false));
        return;
    }
    SendImageHelper::processImageUpload(
        fileName, 1, [] {}, [reply] { reply.success(result(false)); },
        [reply, fileName] { uploaded(reply, fileName, mediaUrl(kPhotos, fileName)); });
}

// The recording as AMR-NB at destination: an AMR file is copied, a PCM
// recording (CAF) is encoded; anything else is not a voice this server keeps.
bool writeVoice(const QString& source, const QString& dir, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = in.peek(8);
    in.close();
    QFile::remove(destination);
    if (head.startsWith(AmrWavConverter::kAmrMagic))
        return FileTool::copyFile(source, destination);
    if (!head.startsWith("caff")) {
        Log::warn(kTag + QStringLiteral("语音介绍不是录音文件: ") + source);
        return false;
    }
    const std::optional<QString> amr = AmrWavConverter::convertCAFtoAMR(source, dir);
    if (!amr)
        return false;
    if (*amr == destination)
        return true;
    const bool moved = QFile::rename(*amr, destination);
    if (!moved)
        QFile::remove(*amr);
    return moved;
}

void uploadVoice(const QVariantMap& args, MethodReply reply)
{
    const QString given = arg(args, "path");
    const QVariant duration = args.value(QStringLiteral("durationMs"));
    const qint64 durationMs
        = duration.isValid() && !duration.isNull() ? duration.toLongLong() : MineChannelServer::kMinVoiceDurationMs;
    const QString source = MineChannelServer::acceptedUploadPath(given);
    if (source.isNull()) {
        Log::warn(kTag + QStringLiteral("拒绝上传临时目录以外的文件: ") + given);
        reply.success(result(false));
        return;
    }
    QString hash = FileTool::getFileMD5WithPath(source);
    if (hash.isEmpty())
        hash = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString dir = UploadPVoiceHelper::getSendVoiceSavedDir();
    FileTool::tryCreateDirs(dir);
    const QString fileName = MineChannelServer::voiceFileName(durationMs, hash);
    if (!writeVoice(source, dir, QDir(dir).filePath(fileName))) {
        reply.success(result(false));
        return;
    }
    SendVoiceHelper::processVoiceUpload(
        fileName, 1, [] {}, [reply] { reply.success(result(false)); },
        [reply, fileName] { uploaded(reply, fileName, mediaUrl(kVoices, fileName)); });
}

// Runs a screen change on the next main-queue turn, after the answer left.
void navigate(ViewController* screen, std::function<void(NavigationController*)> open)
{
    QPointer<ViewController> weak(screen);
    QMetaObject::invokeMethod(
        screen,
        [weak, open] {
            if (weak && weak->navigationController())
                open(weak->navigationController());
        },
        Qt::QueuedConnection);
}

bool handleMineOnly(ViewController* screen, const veneer::MethodCall& call, MethodReply& reply)
{
    const QString& m = call.method;
    const QVariantMap args = call.arguments.toMap();
    if (m == QLatin1String("getWalletBalance")) {
        reply.success(QVariantMap {
            { QStringLiteral("total"), QStringLiteral("0.00") }, { QStringLiteral("usdt"), QStringLiteral("0.00") } });
    } else if (m == QLatin1String("openUserProfile") || m == QLatin1String("openAvatarEditor")) {
        reply.success();
        navigate(screen, [](NavigationController* nav) { ViewControllerFactory::goUserViewController(nav); });
    } else if (m == QLatin1String("openCustomerGroupInvite")) {
        const QString given = arg(args, "groupId");
        const QString gid = given.isEmpty() ? QString::fromLatin1(MineChannelServer::kCustomerGroupId) : given;
        reply.success();
        navigate(screen,
            [gid](NavigationController* nav) { ViewControllerFactory::goGroupQRInviteViewController(nav, gid); });
    } else if (m == QLatin1String("openPhotoAlbum") || m == QLatin1String("openVoiceIntro")) {
        const bool photos = m == QLatin1String("openPhotoAlbum");
        reply.success();
        const QString uid = CompanionRecords::localUid();
        if (uid.isEmpty())
            return true;
        navigate(screen, [uid, photos](NavigationController* nav) {
            if (photos)
                ViewControllerFactory::goPhotosViewController(nav, uid, true);
            else
                ViewControllerFactory::goVoicesViewController(nav, uid, true);
        });
    } else if (m == QLatin1String("updatePassword")) {
        updatePassword(args, reply);
    } else {
        return false;
    }
    return true;
}

} // namespace

bool MineChannelServer::handle(Host host, ViewController* screen, const veneer::MethodCall& call, MethodReply& reply)
{
    if (host == Host::mine && handleMineOnly(screen, call, reply))
        return true;
    const QString& m = call.method;
    const QVariantMap args = call.arguments.toMap();
    if (host == Host::profile && m == QLatin1String("getUserInfo"))
        reply.success(profileUserInfo());
    else if (host == Host::profile && m == QLatin1String("requestMicPermission"))
        reply.success(media::microphoneAccess()); // what the device allows, not a blanket yes
    else if (m == QLatin1String("getFullUserInfo"))
        reply.success(fullUserInfo());
    else if (m == QLatin1String("getProfileMediaCount"))
        mediaCount(reply);
    else if (m == QLatin1String("listProfilePhotos"))
        mediaList(kPhotos, reply);
    else if (m == QLatin1String("listVoiceIntros"))
        mediaList(kVoices, reply);
    else if (m == QLatin1String("deleteProfileMedia"))
        deleteMedia(args, reply);
    else if (m == QLatin1String("uploadAvatarFromPath"))
        uploadAvatar(args, reply);
    else if (m == QLatin1String("uploadProfilePhotoFromPath"))
        uploadPhoto(args, reply);
    else if (m == QLatin1String("uploadVoiceIntroFromPath"))
        uploadVoice(args, reply);
    else if (m == QLatin1String("updateUserProfile"))
        updateUserProfile(args, reply);
    else if (m == QLatin1String("updateWhatsUp"))
        updateWhatsUp(args, reply);
    else if (m == QLatin1String("updateUserDesc"))
        updateUserDesc(args, reply);
    else
        return false;
    return true;
}

QString MineChannelServer::ownAvatarUrl(const UserEntity& user)
{
    // Without an uploaded avatar the address would only ever answer "no such
    // file": the profile shows its placeholder and offers no full-size view.
    if (user.user_uid().isEmpty() || user.userAvatarFileName().isEmpty())
        return QStringLiteral("");
    return CompanionHost::orEmpty(AvatarHelper::getUserAvatarDownloadURL(user.user_uid()));
}

QVariantMap MineChannelServer::fullUserInfo()
{
    const auto user = localUser();
    if (!user)
        return {};
    const QString uid = CompanionHost::orEmpty(user->user_uid());
    const auto text = [](const QString& value) { return CompanionHost::orEmpty(value); };
    return {
        { QStringLiteral("uid"), uid },
        { QStringLiteral("nickname"), text(user->nickname()) },
        { QStringLiteral("sex"), user->user_sex().isEmpty() ? QStringLiteral("1") : user->user_sex() },
        { QStringLiteral("email"), text(user->user_mail()) },
        { QStringLiteral("whatsUp"), text(user->whatsUp()) },
        { QStringLiteral("userDesc"), text(user->userDesc()) },
        { QStringLiteral("avatarUrl"), ownAvatarUrl(*user) },
    };
}

QVariantMap MineChannelServer::profileUserInfo()
{
    const auto user = localUser();
    if (!user)
        return {};
    const QString uid = CompanionHost::orEmpty(user->user_uid());
    QVariantMap info {
        { QStringLiteral("uid"), uid },
        { QStringLiteral("nickname"), CompanionHost::orEmpty(user->nickname()) },
        { QStringLiteral("avatarUrl"), ownAvatarUrl(*user) },
    };
    // The profile shows the bound e-mail as the Mine tab does, not "not linked".
    if (!user->user_mail().isEmpty())
        info.insert(QStringLiteral("email"), user->user_mail());
    return info;
}

QString MineChannelServer::voiceFileName(qint64 durationMs, const QString& hash)
{
    return QStringLiteral("%1_%2.amr").arg(std::max(durationMs, kMinVoiceDurationMs)).arg(hash);
}

QString MineChannelServer::acceptedUploadPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    if (!file.isFile())
        return {};
    const QString canonical = file.canonicalFilePath();
    const QStringList roots { Paths::temporary(), Paths::caches(), QDir::tempPath(),
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) };
    for (const QString& root : roots) {
        const QString dir = QFileInfo(root).canonicalFilePath();
        if (!dir.isEmpty() && canonical.startsWith(dir + QLatin1Char('/')))
            return canonical;
    }
    return {};
}
