// The chat root's media send path: what the pickers hand over is prepared,
// made into an outgoing message that shows at once with its upload state,
// uploaded through the IM client's upload helpers and then sent by the sender
// of the chat type. Resend and forward come through the same path (a forward
// uploads nothing: the file already lies on the server under its name).
#include "app/LanguageManager.h"
#include "chat/ChatRootViewController.h"
#include "chat/VoiceWork.h"
#include "chat/chat_root/ChatTextInput.h"
#include "chat/chat_root/sendfile/ChatDocumentPicker.h"
#include "chat/shortvideo/ShortVideoRecordedDTO.h"
#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "im/base/FileWork.h"
#include "im/client/ChatDataHelper.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/GChatDataHelper.h"
#include "im/client/GMessageSender.h"
#include "im/client/IMClientUi.h"
#include "im/client/MessageSender.h"
#include "im/client/TChatDataHelper.h"
#include "im/client/TMessageSender.h"
#include "im/core/Protocal.h"
#include "im/files/BigFileUploadManager.h"
#include "im/files/ReceivedFileHelper.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/files/SendFileHelper.h"
#include "im/files/SendImageHelper.h"
#include "im/files/SendShortVideoHelper.h"
#include "im/files/SendVoiceHelper.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/LocationMeta.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/AudioRecorderViewController.h"
#include "screens/LocationUtils.h"
#include "screens/ViewControllerFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

// Tells the chat's list that one of its messages changed (its upload or send
// state), so that every screen on the chat redraws and re-measures that row.
void messageChanged(int chatType, const QString& toId, const CVXMessage::Ptr& message)
{
    const auto provider = MessagesProvider::getMessageProiderInstance(chatType);
    if (!provider)
        return;
    const auto list = provider->allFriendsMessages().value(toId);
    if (!list)
        return;
    if (const qsizetype row = list->indexOf(message); row >= 0)
        list->set(row, message);
}

// A message whose packet never left is failed, not "sending": it waits for
// no acknowledgement and can be resent.
void markFailed(int chatType, const QString& toId, const CVXMessage::Ptr& message)
{
    message->sendStatus = 2;
    if (const auto provider = MessagesProvider::getMessageProiderInstance(chatType))
        provider->sendToFriendFaild(message->fingerPrintOfProtocal);
    messageChanged(chatType, toId, message);
}

bool isChatType(int chatType)
{
    return chatType >= 0 && chatType <= 2;
}

// Stores the outgoing message and adds it to its chat's list.
void storeAndShow(int chatType, const QString& toId, const CVXMessage::Ptr& message)
{
    switch (chatType) {
    case 0:
        ChatDataHelper::addChatMessageData_outgoing(toId, message);
        break;
    case 1:
        TChatDataHelper::addChatMessageData_outgoing(toId, message);
        break;
    case 2:
        GChatDataHelper::addChatMessageData_outgoing(toId, message);
        break;
    }
}

// The completion of a media send: a code other than 0 is the kind's warning
// toast and a failed message.
ChatSendFlow::Completion sendResult(int chatType, const QString& toId, const CVXMessage::Ptr& message,
    const QString& failedText, std::function<void(int code)> after)
{
    return [=](const QVariant&, const QVariant& second) {
        const int code = ChatSendFlow::resultCode(second);
        if (code != 0) {
            // A refusal has said why itself.
            if (code != ChatSendFlow::kRefused)
                IMClientUi::current().showToastWarn(failedText.arg(code));
            markFailed(chatType, toId, message);
        }
        if (after)
            after(code);
    };
}

// The packet step of a message whose content is a file's name (a picture, a
// voice): the sender of the chat type (a stranger's also takes the name).
using NamedFileSend = void (*)(const QString&, const QString&, const QString&, ChatSendFlow::Completion);
using NamedFileSendToStranger
    = void (*)(const QString&, const QString&, const QString&, const QString&, ChatSendFlow::Completion);
std::function<void(ChatSendFlow::Completion)> namedFileSender(NamedFileSend toFriend,
    NamedFileSendToStranger toStranger, NamedFileSend toGroup, int chatType, const QString& toId, const QString& toName,
    const QString& fileName, const QString& fp)
{
    return [=](ChatSendFlow::Completion completion) {
        switch (chatType) {
        case 0:
            toFriend(toId, fileName, fp, completion);
            break;
        case 1:
            toStranger(toId, toName, fileName, fp, completion);
            break;
        case 2:
            toGroup(toId, fileName, fp, completion);
            break;
        }
    };
}

} // namespace

void ChatRootViewController::processImagePickerComplete(const QImage& image, const QString& tag)
{
    QPointer<ChatRootViewController> weak(this);
    DispatchQueue::global().async([weak, image, tag] {
        const QString name = SendImageHelper::preparedImageForUpload(image, 0);
        DispatchQueue::main().async([weak, name, tag] {
            if (weak)
                weak->processImagePickerCompleteImpl(name, weak->chatType(), weak->toId(), weak->toName(), false, tag);
        });
    });
}

void ChatRootViewController::processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag)
{
    QPointer<ChatRootViewController> weak(this);
    DispatchQueue::global().async([weak, images, tag] {
        QStringList names;
        for (const QImage& image : images) {
            const QString name = SendImageHelper::preparedImageForUpload(image, 0);
            if (!name.isEmpty())
                names << name;
        }
        DispatchQueue::main().async([weak, names, tag] {
            if (weak)
                weak->processImagePickerCompleteArrayImpl(
                    names, weak->chatType(), weak->toId(), weak->toName(), false, tag);
        });
    });
}

void ChatRootViewController::processImagePickerCompleteImpl(const QString& fileName, int chatType, const QString& toId,
    const QString& toName, bool forForward, const QString& tag, SendDone done)
{
    if (fileName.isEmpty()) {
        Log::warn(QStringLiteral("[%1] 图片准备失败，发送已取消").arg(tag));
        return;
    }
    IMClientUi::current().playMessageSentSound();
    sendImageMessage(fileName, chatType, toId, toName, forForward, tag, std::move(done));
}

void ChatRootViewController::processImagePickerCompleteArrayImpl(const QStringList& fileNames, int chatType,
    const QString& toId, const QString& toName, bool forForward, const QString& tag)
{
    if (fileNames.isEmpty()) {
        Log::warn(QStringLiteral("[%1] 没有可发送的图片").arg(tag));
        return;
    }
    IMClientUi::current().playMessageSentSound();
    for (const QString& name : fileNames)
        sendImageMessage(name, chatType, toId, toName, forForward, tag, {});
}

void ChatRootViewController::sendImageMessage(const QString& fileName, int chatType, const QString& toId,
    const QString& toName, bool forForward, const QString& tag, SendDone done)
{
    if (!isChatType(chatType)) {
        Log::warn(QStringLiteral("[%1] 未知的聊天类型 %2，图片消息未发送").arg(tag).arg(chatType));
        return;
    }
    const QString fp = Protocal::genFingerPrint();
    UploadedSend send;
    send.message = CVXMessage::createChatMsgEntity_OUTGO_IMAGE(fileName, fp);
    if (forForward)
        send.message->sendStatusSecondary = 0;
    send.chatType = chatType;
    send.toId = toId;
    send.forForward = forForward;
    send.failedText = kImageSendFailed();
    send.send = namedFileSender(&MessageSender::sendImageMessageAsync, &TMessageSender::sendImageMessageAsync,
        &GMessageSender::sendImageMessageAsync, chatType, toId, toName, fileName, fp);
    send.upload = [fileName, tag](Block processing, Block failed, Block ok) {
        SendImageHelper::processImageUpload(
            fileName, 0, std::move(processing),
            [fileName, tag, failed] {
                Log::warn(QStringLiteral("[%1] 图片 %2 上传失败").arg(tag, fileName));
                failed();
            },
            std::move(ok));
    };
    send.done = std::move(done);
    sendUploaded(std::move(send));
}

void ChatRootViewController::sendUploaded(UploadedSend send)
{
    const CVXMessage::Ptr message = send.message;
    const int chatType = send.chatType;
    const QString toId = send.toId;
    const bool forForward = send.forForward;
    storeAndShow(chatType, toId, message);

    QPointer<ChatRootViewController> weak(this);
    auto refresh = [weak, forForward] {
        if (weak && !forForward)
            weak->finishSendingMessage();
    };
    const SendDone done = send.done;
    auto sendStep = [=, sender = send.send, failedText = send.failedText] {
        message->sendStatusSecondary = 3;
        messageChanged(chatType, toId, message);
        sender(sendResult(chatType, toId, message, failedText, [refresh, done](int code) {
            refresh();
            if (done)
                done(code);
        }));
        refresh();
    };
    if (forForward) {
        sendStep();
        return;
    }
    send.upload(
        [=] {
            message->sendStatusSecondary = 2;
            messageChanged(chatType, toId, message);
        },
        [=] {
            message->sendStatusSecondary = 4;
            markFailed(chatType, toId, message);
            if (done)
                done(kUploadFailedCode);
        },
        sendStep);
}

void ChatRootViewController::processVoiceMessageSend(const QString& voiceFileName)
{
    processVoiceMessageSend(voiceFileName, chatType(), toId(), toName(), false);
}

void ChatRootViewController::processVoiceMessageSend(const QString& voiceFileName, int chatType, const QString& toId,
    const QString& toName, bool forForward, SendDone done)
{
    if (voiceFileName.isEmpty() || !isChatType(chatType)) {
        Log::warn(QStringLiteral("[语音消息] 没有语音文件或未知的聊天类型，发送已取消"));
        return;
    }
    const QString fp = Protocal::genFingerPrint();
    UploadedSend send;
    send.message = CVXMessage::createChatMsgEntity_OUTGO_VOICE(voiceFileName, fp);
    if (forForward)
        send.message->sendStatusSecondary = 0;
    send.chatType = chatType;
    send.toId = toId;
    send.forForward = forForward;
    send.failedText = kVoiceSendFailed();
    send.send = namedFileSender(&MessageSender::sendVoiceMessageAsync, &TMessageSender::sendVoiceMessageAsync,
        &GMessageSender::sendVoiceMessageAsync, chatType, toId, toName, voiceFileName, fp);
    send.upload = [voiceFileName](Block processing, Block failed, Block ok) {
        SendVoiceHelper::processVoiceUpload(voiceFileName, 0, std::move(processing), std::move(failed), std::move(ok));
    };
    send.done = std::move(done);
    sendUploaded(std::move(send));
}

void ChatRootViewController::openLocationChoose()
{
    ViewControllerFactory::goLocationChooseViewController(navigationController(), this);
}

void ChatRootViewController::processLocationChooseComplete(const LocationMeta& location)
{
    processLocationChooseComplete(location, chatType(), toId(), toName(), false);
}

void ChatRootViewController::processLocationChooseComplete(const std::optional<LocationMeta>& location, int chatType,
    const QString& toId, const QString& toName, bool forForward, SendDone done)
{
    if (!location || !isChatType(chatType)) {
        Log::warn(QStringLiteral("[位置消息] 没有位置数据或未知的聊天类型，发送已取消"));
        return;
    }
    IMClientUi::current().playMessageSentSound();
    const LocationMeta meta = *location;
    const QString fp = Protocal::genFingerPrint();
    UploadedSend send;
    send.message = CVXMessage::createChatMsgEntity_OUTGO_LOCATION(meta, fp);
    // The preview's upload starts at once.
    send.message->sendStatusSecondary = 2;
    if (forForward)
        send.message->forwardOutgoing = 1;
    send.chatType = chatType;
    send.toId = toId;
    send.forForward = forForward;
    send.failedText = kLocationSendFailed();
    send.send = [=](ChatSendFlow::Completion completion) {
        switch (chatType) {
        case 0:
            MessageSender::sendLocationMessageAsync(toId, meta, fp, completion);
            break;
        case 1:
            TMessageSender::sendLocationMessageAsync(toId, toName, meta, fp, completion);
            break;
        case 2:
            GMessageSender::sendLocationMessageAsync(toId, meta, fp, completion);
            break;
        }
    };
    send.upload = [meta](Block, Block failed, Block ok) {
        LocationUtils::uploadLocationPreviewFile(
            meta.prewviewImgFileName,
            [meta, failed](const QString& error) {
                Log::warn(QStringLiteral("[位置消息] 预览图 %1 上传失败：%2").arg(meta.prewviewImgFileName, error));
                failed();
            },
            [ok](const QVariant&) { ok(); });
    };
    send.done = std::move(done);
    sendUploaded(std::move(send));
}

void ChatRootViewController::openFilePicker()
{
    // No system-version gate before the picker: every desktop this runs on
    // has the document picker, so a version check would mean nothing here.
    QPointer<ChatRootViewController> weak(this);
    ChatDocumentPicker::pick(this, [weak](const std::optional<QString>& path) {
        if (weak && path)
            weak->documentPickerDidPick(*path);
    });
}

void ChatRootViewController::documentPickerDidPick(const QString& path)
{
    const QFileInfo picked(path);
    if (!picked.isReadable() && picked.exists()) {
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_file_picker_failed")), this);
        return;
    }
    if (picked.exists()) {
        // A picked file that cannot be read (gone from under the dialog,
        // a socket, a device) ends here.
        QFile reading(path);
        if (!reading.open(QIODevice::ReadOnly)) {
            Log::warn(QStringLiteral("[大文件发送] 读取所选文件失败：%1 %2").arg(path, reading.errorString()));
            BasicTool::showAlertWarn(
                LanguageManager::sharedManager().localizedString(QStringLiteral("chat_file_choose_failed")), this);
            return;
        }
    }
    if (!SendFileHelper::beforeSend_check(path, this))
        return;
    const qint64 size = picked.size();
    const QString dir = ReceivedFileHelper::getReceivedFileSavedDir();
    QDir().mkpath(dir);
    QPointer<ChatRootViewController> weak(this);
    SendFileHelper::beforeSend_copy(
        path, dir + u'/' + picked.fileName(), view(), [weak, size](const SendFileHelper::Prepared& copied) {
            if (!weak)
                return;
            if (copied.path.isNull()) {
                BasicTool::showAlertWarn(
                    LanguageManager::sharedManager().localizedString(QStringLiteral("chat_file_prepare_failed")), weak);
                return;
            }
            weak->processBigFileMessageSend(copied.path, QFileInfo(copied.path).fileName(), copied.md5, size);
        });
}

void ChatRootViewController::processBigFileMessageSend(
    const QString& filePath, const QString& fileName, const QString& md5, qint64 fileLength)
{
    processBigFileMessageSend(filePath, fileName, md5, fileLength, chatType(), toId(), toName(), false);
}

void ChatRootViewController::processBigFileMessageSend(const QString& filePath, const QString& fileName,
    const QString& md5, qint64 fileLength, int chatType, const QString& toId, const QString& toName, bool forForward,
    SendDone done)
{
    if (!isChatType(chatType))
        return;
    if (!forForward && BigFileUploadManager::sharedInstance().isUploading(md5)) {
        BasicTool::showAlertWarn(
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_file_already_sending")).arg(fileName),
            this);
        return;
    }
    sendChunkedFile(false, filePath, FileMeta::initWith(fileName, md5, fileLength), chatType, toId, toName, forForward,
        std::move(done));
}

void ChatRootViewController::sendChunkedFile(bool shortVideo, const QString& filePath, const FileMeta& meta,
    int chatType, const QString& toId, const QString& toName, bool forForward, SendDone done)
{
    IMClientUi::current().playMessageSentSound();
    const QString fp = Protocal::genFingerPrint();
    const CVXMessage::Ptr message = shortVideo ? CVXMessage::createChatMsgEntity_OUTGO_SHORTVIDEO(meta, fp)
                                               : CVXMessage::createChatMsgEntity_OUTGO_FILE(meta, fp);
    storeAndShow(chatType, toId, message);
    auto sendStep = [=] {
        auto completion
            = sendResult(chatType, toId, message, shortVideo ? kShortVideoSendFailed() : kFileSendFailed(), done);
        switch (chatType) {
        case 0:
            (shortVideo ? &MessageSender::sendShortVideoMessageAsync : &MessageSender::sendFileMessageAsync)(
                toId, meta, fp, completion);
            break;
        case 1:
            (shortVideo ? &TMessageSender::sendShortVideoMessageAsync : &TMessageSender::sendFileMessageAsync)(
                toId, toName, meta, fp, completion);
            break;
        case 2:
            (shortVideo ? &GMessageSender::sendShortVideoMessageAsync : &GMessageSender::sendFileMessageAsync)(
                toId, meta, fp, completion);
            break;
        }
    };
    if (forForward) {
        message->sendStatusSecondary = 3;
        message->forwardOutgoing = 1;
        messageChanged(chatType, toId, message);
        sendStep();
        return;
    }
    auto observer = [sendStep](const QVariant&, const QVariant&) { sendStep(); };
    if (shortVideo)
        SendShortVideoHelper::processShortVideoUpload(meta.fileName, filePath, meta.fileMd5, message, observer);
    else
        SendFileHelper::processBigFileUpload(meta.fileName, filePath, meta.fileMd5, message, observer);
}

void ChatRootViewController::openShortVideoRecorder()
{
    ViewControllerFactory::goShortVideoRecorderViewController(navigationController());
}

void ChatRootViewController::shortVideoRecordComplete(const QVariantMap& userInfo)
{
    if (const auto record = ShortVideoRecordedDTO::fromUserInfo(userInfo))
        shortVideoRecordCompleteWithData(*record, true);
}

void ChatRootViewController::processVideoPickerComplete(const QString& path, int duration, const QString& tag)
{
    if (duration <= 0) {
        Log::warn(QStringLiteral("[%1] 视频时长 %2 无效").arg(tag).arg(duration));
        BasicTool::showAlertWarn(
            LanguageManager::sharedManager().localizedString(QStringLiteral("chat_video_too_short")), this);
        return;
    }
    shortVideoRecordCompleteWithData(ShortVideoRecordedDTO { path, duration, false }, false);
}

void ChatRootViewController::shortVideoRecordCompleteWithData(const ShortVideoRecordedDTO& record, bool fromCamera)
{
    QPointer<ChatRootViewController> weak(this);
    // After a recording the recorder leaves the stack first.
    DispatchQueue::main().after(fromCamera ? 100 : 0, [weak, record, fromCamera] {
        if (!weak)
            return;
        if (record.savedPath.isEmpty()) {
            BasicTool::showAlertInfo(
                LanguageManager::sharedManager().localizedString(QStringLiteral("chat_video_bad_arguments")), weak);
            return;
        }
        if (!QFileInfo::exists(record.savedPath)) {
            BasicTool::showAlertInfo(
                LanguageManager::sharedManager().localizedString(QStringLiteral("chat_video_missing")), weak);
            return;
        }
        const qint64 size = QFileInfo(record.savedPath).size();
        const QString readable = FileTool::getConvenientFileSize(size);
        const QString text = record.reachedMaxRecordTime
            ? LanguageManager::sharedManager()
                  .localizedString(QStringLiteral("chat_video_max_length"))
                  .arg(10)
                  .arg(readable)
            : LanguageManager::sharedManager()
                  .localizedString(QStringLiteral("chat_video_size_confirm"))
                  .arg(readable,
                      fromCamera
                          ? LanguageManager::sharedManager().localizedString(QStringLiteral("chat_more_short_video"))
                          : LanguageManager::sharedManager().localizedString(QStringLiteral("chat_video")));
        const QString path = record.savedPath;
        BasicTool::areYouSureAlert(
            fromCamera ? LanguageManager::sharedManager().localizedString(QStringLiteral("chat_short_video_recorded"))
                       : LanguageManager::sharedManager().localizedString(QStringLiteral("chat_video_ready")),
            text, BasicTool::localizedString(QStringLiteral("general_ok")),
            BasicTool::localizedString(QStringLiteral("general_cancel")), weak,
            [weak, record, size] {
                if (weak)
                    weak->shortVideoRecordCompleteImpl(
                        record.savedPath, record.duration, record.reachedMaxRecordTime, size);
            },
            [path] { QFile::remove(path); }, AlertAction::Style::Default, AlertAction::Style::Destructive);
    });
}

void ChatRootViewController::shortVideoRecordCompleteImpl(
    const QString& path, int duration, bool reachedMaxRecordTime, qint64 size)
{
    Q_UNUSED(reachedMaxRecordTime);
    if (!SendShortVideoHelper::beforeSend_check(path, this))
        return;
    QPointer<ChatRootViewController> weak(this);
    SendShortVideoHelper::beforeSend_calculateMD5(
        path, view(), [weak, path, duration, size](bool ok, const QString& md5) {
            if (!weak)
                return;
            if (!ok) {
                BasicTool::showAlertWarn(
                    LanguageManager::sharedManager().localizedString(QStringLiteral("chat_file_md5_failed")), weak);
                return;
            }
            const QString renamed = SendShortVideoHelper::renameUseMD5(path, md5, duration);
            if (renamed.isEmpty()) {
                BasicTool::showAlertInfo(
                    LanguageManager::sharedManager().localizedString(QStringLiteral("chat_short_video_rename_failed")),
                    weak);
                return;
            }
            if (BigFileUploadManager::sharedInstance().isUploading(md5)) {
                BasicTool::showAlertWarn(
                    LanguageManager::sharedManager().localizedString(QStringLiteral("chat_file_already_sending_plain")),
                    weak);
                return;
            }
            const QString name = QFileInfo(renamed).fileName();
            // The first frame is decoded and its thumbnail written in the background.
            FileWork::run(
                [renamed, name] {
                    const QImage frame = FileTool::getVideoPreViewImageFromPath(renamed);
                    if (frame.isNull())
                        Log::warn(QStringLiteral("[短视频] %1 没有取到首帧").arg(name));
                    else if (BasicTool::imageCompressForQualityAndWidth(frame, 0.75, 300,
                                 ReceivedShortVideoHelper::getReceivedFileSavedDir(),
                                 ReceivedShortVideoHelper::constructShortVideoThumbName_localSaved(name))
                                 .isEmpty())
                        Log::warn(QStringLiteral("[短视频] %1 的预览图保存失败").arg(name));
                    return true;
                },
                [weak, renamed, name, md5, size](bool) {
                    if (weak)
                        weak->processShortVideoMessageSend(renamed, name, md5, size);
                });
        });
}

void ChatRootViewController::processShortVideoMessageSend(
    const QString& filePath, const QString& fileName, const QString& md5, qint64 fileLength)
{
    processShortVideoMessageSend(filePath, fileName, md5, fileLength, chatType(), toId(), toName(), false);
}

void ChatRootViewController::processShortVideoMessageSend(const QString& filePath, const QString& fileName,
    const QString& md5, qint64 fileLength, int chatType, const QString& toId, const QString& toName, bool forForward,
    SendDone done)
{
    if (!isChatType(chatType))
        return;
    sendChunkedFile(true, filePath, FileMeta::initWith(fileName, md5, fileLength), chatType, toId, toName, forForward,
        std::move(done));
}

void ChatRootViewController::processContactChooseCompleteImpl(
    const ContactMeta& card, int chatType, const QString& toId, const QString& toName)
{
    ChatTextInput::sendContactCard(card, chatType, toId, toName);
}

// The recorder sheet answers the chat screen through this.
class ChatRootViewController::VoiceRecordDelegate : public AudioRecorderDelegate {
public:
    explicit VoiceRecordDelegate(ChatRootViewController* screen)
        : screen_(screen)
    {
    }

    void audioRecorderControllerDidFinishWithAudioAtPath(AudioRecorderViewController*, const QString& path) override
    {
        QPointer<ChatRootViewController> screen = screen_;
        VoiceWork::recordingToAmr(path, SendVoiceHelper::getSendVoiceSavedDir(), [screen](const auto& amr) {
            if (!screen)
                return;
            const QString fileName = amr ? QFileInfo(*amr).fileName() : QString();
            screen->dismissViewController(true, [screen, fileName] {
                if (screen)
                    screen->processVoiceMessageSend(fileName);
            });
        });
    }
    void audioRecorderControllerDidCancel(AudioRecorderViewController*) override
    {
        if (screen_)
            screen_->dismissViewController(true);
    }

private:
    QPointer<ChatRootViewController> screen_;
};

void ChatRootViewController::gotoVoiceRecord()
{
    if (!voiceRecordDelegate_)
        voiceRecordDelegate_ = std::make_shared<VoiceRecordDelegate>(this);
    auto* recorder = new AudioRecorderViewController(voiceRecordDelegate_.get(), 120, QString());
    recorder->setObjectName(QStringLiteral("chat.voiceRecorder"));
    presentViewController(recorder, true);
}
