#include "chat/chat_root/ChatMediaItems.h"

#include "chat/media/swContactMediaItem.h"
#include "chat/media/swFileMediaItem.h"
#include "chat/media/swLocationMediaItem.h"
#include "chat/messages/model/media/CVXPhotoMediaItem.h"
#include "chat/messages/model/media/CVXVideoMediaItem.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/LocationMeta.h"

namespace {
std::shared_ptr<CVXMediaViewItem> makeItem(const CVXMessage& m)
{
    switch (m.msgType) {
    case 1:
        return std::make_shared<CVXPhotoMediaItem>();
    case 5:
        return std::make_shared<swFileMediaItem>(FileMeta::fromJSON(m.text));
    case 6:
        return std::make_shared<CVXVideoMediaItem>(FileMeta::fromJSON(m.text), QImage());
    case 7:
        return std::make_shared<swContactMediaItem>(ContactMeta::fromJSON(m.text));
    case 8:
        return std::make_shared<swLocationMediaItem>(LocationMeta::fromJSON(m.text));
    default:
        return nullptr;
    }
}
} // namespace

const CVXMediaViewItem* ChatMediaItems::itemOf(const CVXMessage& message)
{
    return dynamic_cast<const CVXMediaViewItem*>(message.media.get());
}

CVXMediaViewItem* ChatMediaItems::attach(CVXMessage& message)
{
    auto* item = dynamic_cast<CVXMediaViewItem*>(message.media.get());
    if (!item) {
        if (message.media && message.msgType != 1 && message.msgType != 5 && message.msgType != 6
            && message.msgType != 7 && message.msgType != 8)
            return nullptr;
        std::shared_ptr<CVXMediaViewItem> made = makeItem(message);
        if (!made)
            return nullptr;
        item = made.get();
        message.media = std::move(made);
    }
    const bool outgoing = message.isOutgoing();
    if (item->appliesMediaViewMaskAsOutgoing() != outgoing)
        item->setAppliesMediaViewMaskAsOutgoing(outgoing);
    if (outgoing) {
        if (auto* file = dynamic_cast<swFileMediaItem*>(item))
            file->refreshUploadProgress(message.sendStatusSecondary, message.sendStatusSecondaryProgress);
        else if (auto* video = dynamic_cast<CVXVideoMediaItem*>(item))
            video->refreshUploadProgress(message.sendStatusSecondary, message.sendStatusSecondaryProgress);
    }
    return item;
}
