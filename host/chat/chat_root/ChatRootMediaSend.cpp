// The chat root's media send path: what the pickers hand over is prepared,
// made into an outgoing message that shows at once with its upload state,
// uploaded through the IM client's upload helpers and then sent by the sender
// of the chat type. Resend and forward come through the same path (a forward
// uploads nothing: the file already lies on the server under its name).
#include "chat/ChatRootViewController.h"
#include "chat/chat_root/MediaSendSteps.h"

#include "im/client/ChatDataHelper.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/GChatDataHelper.h"
#include "im/client/GMessageSender.h"
#include "im/client/IMClientUi.h"
#include "im/client/MessageSender.h"
#include "im/client/TChatDataHelper.h"
#include "im/client/TMessageSender.h"
#include "im/core/Protocal.h"
#include "im/files/SendImageHelper.h"
#include "im/files/SendVoiceHelper.h"
#include "im/providers/MessagesProvider.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QPointer>

namespace MediaSendSteps {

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

void markFailed(int chatType, const QString& toId, const CVXMessage::Ptr& message)
{
    message->sendStatus = 2;
    if (const auto provider = MessagesProvider::getMessageProiderInstance(chatType))
        provider->sendToFriendFaild(message->fingerPrintOfProtocal);
    messageChanged(chatType, toId, message);
}

void addOutgoing(int chatType, const QString& toId, const CVXMessage::Ptr& message)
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

} // namespace MediaSendSteps

using namespace MediaSendSteps;

void ChatRootViewController::processImagePickerComplete(const QImage& image, const QString& tag)
{
    QPointer<ChatRootViewController> weak(this);
    DispatchQueue::global().async([weak, image, tag] {
        const QString name = SendImageHelper::preparedImageForUpload(image, 0);
        DispatchQueue::main().async([weak, name, tag] {
            if (weak)
                weak->processImagePickerCompleteImpl(
                    name, weak->chatType(), weak->toId(), weak->toName(), false, tag);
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

void ChatRootViewController::processImagePickerCompleteImpl(const QString& fileName, int chatType,
    const QString& toId, const QString& toName, bool forForward, const QString& tag, SendDone done)
{
    if (fileName.isEmpty()) {
        Log::warn(QStringLiteral("[%1] 图片准备失败，发送已取消").arg(tag));
        return;
    }
    IMClientUi::current().playMessageSentSound();
    sendUploadedMessage(1, fileName, chatType, toId, toName, forForward, tag, std::move(done));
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
        sendUploadedMessage(1, name, chatType, toId, toName, forForward, tag, {});
}

void ChatRootViewController::processVoiceMessageSend(const QString& fileName)
{
    processVoiceMessageSend(fileName, chatType(), toId(), toName(), false);
}

void ChatRootViewController::processVoiceMessageSend(const QString& fileName, int chatType, const QString& toId,
    const QString& toName, bool forForward, SendDone done)
{
    if (fileName.isEmpty()) {
        Log::warn(QStringLiteral("[语音] 没有语音文件，发送已取消"));
        return;
    }
    // Voice messages go without the sent sound.
    sendUploadedMessage(2, fileName, chatType, toId, toName, forForward, QStringLiteral("语音"), std::move(done));
}

void ChatRootViewController::sendUploadedMessage(int msgType, const QString& fileName, int chatType,
    const QString& toId, const QString& toName, bool forForward, const QString& tag, SendDone done)
{
    const bool voice = msgType == 2;
    if (chatType < 0 || chatType > 2) {
        Log::warn(QStringLiteral("[%1] 未知的聊天类型 %2，消息未发送").arg(tag).arg(chatType));
        return;
    }
    const QString fp = Protocal::genFingerPrint();
    const CVXMessage::Ptr message = voice ? CVXMessage::createChatMsgEntity_OUTGO_VOICE(fileName, fp)
                                          : CVXMessage::createChatMsgEntity_OUTGO_IMAGE(fileName, fp);
    if (forForward)
        message->sendStatusSecondary = 0;
    addOutgoing(chatType, toId, message);

    QPointer<ChatRootViewController> weak(this);
    auto refresh = [weak, forForward] {
        if (weak && !forForward)
            weak->finishSendingMessage();
    };
    auto sendStep = [=] {
        message->sendStatusSecondary = 3;
        messageChanged(chatType, toId, message);
        auto completion = [=](const QVariant&, const QVariant& second) {
            const int code = ChatSendFlow::resultCode(second);
            if (code != 0) {
                IMClientUi::current().showToastWarn((voice ? kVoiceSendFailed : kImageSendFailed).arg(code));
                markFailed(chatType, toId, message);
            }
            refresh();
            if (done)
                done(code);
        };
        switch (chatType) {
        case 0:
            (voice ? MessageSender::sendVoiceMessageAsync : MessageSender::sendImageMessageAsync)(
                toId, fileName, fp, completion);
            break;
        case 1:
            (voice ? TMessageSender::sendVoiceMessageAsync : TMessageSender::sendImageMessageAsync)(
                toId, toName, fileName, fp, completion);
            break;
        case 2:
            (voice ? GMessageSender::sendVoiceMessageAsync : GMessageSender::sendImageMessageAsync)(
                toId, fileName, fp, completion);
            break;
        }
        refresh();
    };
    if (forForward) {
        sendStep();
        return;
    }
    (voice ? SendVoiceHelper::processVoiceUpload : SendImageHelper::processImageUpload)(
        fileName, 0,
        [=] {
            message->sendStatusSecondary = 2;
            messageChanged(chatType, toId, message);
        },
        [=] {
            Log::warn(QStringLiteral("[%1] 文件 %2 上传失败").arg(tag, fileName));
            message->sendStatusSecondary = 4;
            markFailed(chatType, toId, message);
            if (done)
                done(kUploadFailedCode);
        },
        sendStep);
}
