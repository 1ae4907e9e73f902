#pragma once
// The bubble of a contact or group card: a round avatar, the name, the id (or
// the card's own description) and, under a line, the kind of card.
#include "chat/messages/model/media/CVXMediaViewItem.h"
#include "im/store/ContactMeta.h"

#include <QRectF>
#include <optional>

class swContactMediaItem : public CVXImageMediaItem {
public:
    explicit swContactMediaItem(const std::optional<ContactMeta>& contactMeta);

    const std::optional<ContactMeta>& contactMeta() const { return contactMeta_; }
    // The image is the avatar; none shows the default one of the card's kind.
    QSizeF mediaViewDisplaySize() const override { return QSizeF(256, 105); }
    bool isEqual(const CVXMediaViewItem& other) const override { return isEqualAs<swContactMediaItem>(other); }
    std::shared_ptr<CVXMediaItem> copy() const override { return copyAs<swContactMediaItem>(); }

    bool isGroupCard() const { return contactMeta_ && contactMeta_->type != 0; }
    QString uidText() const;
    QString kindText() const;
    QRectF avatarIconFrame() const;
    QRectF nickNameFrame() const;
    QRectF uidFrame() const;
    QRectF descFrame() const;
    QRectF lineFrame() const;

protected:
    const char* className() const override { return "swContactMediaItem"; }
    bool hasMediaContent() const override { return contactMeta_.has_value(); }
    QImage drawMediaView() const override;

private:
    double nearMargin() const { return appliesMediaViewMaskAsOutgoing() ? 12 : 20; }
    double farMargin() const { return appliesMediaViewMaskAsOutgoing() ? 20 : 12; }

    std::optional<ContactMeta> contactMeta_;
};
