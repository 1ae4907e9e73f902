#include "chat/more/ChatMoreTargets.h"

#include "chat/chat_root/ChatTextInput.h"
#include "screens/SWImagePickerWrapper.h"
#include "screens/TargetEntity.h"
#include "screens/TargetSourceFilterFactory.h"
#include "screens/ViewControllerFactory.h"

ChatMoreTargets::ChatMoreTargets(ViewController* screen, ChatTextInput* input)
    : screen_(screen)
    , input_(input)
{
}

ChatMoreTargets::~ChatMoreTargets() = default;

bool ChatMoreTargets::open(int actionId, NavigationController* nav)
{
    switch (actionId) {
    case Album:
    case Camera:
        if (!picker_)
            picker_ = std::make_unique<SWImagePickerWrapper>(screen_, this);
        if (actionId == Album)
            picker_->takeAlbum(true);
        else
            picker_->takePhoto();
        return true;
    case UserCard:
    case GroupCard: {
        if (!input_)
            return false;
        const int chatType = input_->chatType();
        const QString toId = input_->toId();
        // The hosted contacts or groups, where the app has them; the choice
        // comes back as a chosen card would from the native chooser.
        ChatTextInput* input = input_;
        std::weak_ptr<bool> alive = input_->lifetime();
        if (ViewControllerFactory::goCardChooser(nav, actionId == GroupCard, chatType, toId,
                [input, alive](const QString& id, const QString& name, int targetChatType) {
                    if (!alive.lock())
                        return;
                    auto target = std::make_shared<TargetEntity>();
                    target->targetId = id;
                    target->targetName = name;
                    target->targetChatType = targetChatType;
                    input->processTargetChooseComplete(target, {}, UserChooseCompleteDelegate::SendContactCard);
                }))
            return true;
        TargetChooseRequest request;
        if (actionId == UserCard) {
            request.supportedTargetSource = TargetSource::Friend;
            request.friendFilter = TargetSourceFilterFactory::createTargetSourceFilter4UserContact(chatType, toId);
        } else {
            request.supportedTargetSource = TargetSource::Group;
            request.groupFilter = TargetSourceFilterFactory::createTargetSourceFilter4GroupContact(chatType, toId);
        }
        request.requestCode = UserChooseCompleteDelegate::SendContactCard;
        request.delegate = input_;
        ViewControllerFactory::goTargetChooseViewController(nav, request);
        return true;
    }
    default:
        return false;
    }
}

void ChatMoreTargets::processImagePickerComplete(const QImage& image, const QString& tag)
{
    if (sendImage && !image.isNull())
        sendImage(image, tag);
}

void ChatMoreTargets::processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag)
{
    if (sendImages)
        sendImages(images, tag);
}

void ChatMoreTargets::processVideoPickerComplete(const QString& path, int durationSeconds, const QString& tag)
{
    if (sendVideo)
        sendVideo(path, durationSeconds, tag);
}
