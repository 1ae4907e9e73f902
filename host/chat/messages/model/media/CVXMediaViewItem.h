#pragma once
// The screen side of a media item: what fills a message bubble. The list
// paints rows rather than holding views, so an item's "view" is a picture of
// the bubble's content at its display size, made on first request and cached
// until something it shows changes. An item also offers a placeholder while
// its content loads. Main thread only.
//
// On the phone every item empties its caches on the system's memory warning.
// The desktop sends no such warning (and platform/ has no stand-in for one),
// so the cached pictures, one per bubble, live until the item changes or
// goes.
#include "im/store/CVXMediaItem.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

class CVXMediaViewItem : public CVXMediaItem {
public:
    explicit CVXMediaViewItem(bool maskAsOutgoing = true);
    ~CVXMediaViewItem() override = default;

    // Outgoing bubbles have their tail on the right.
    bool appliesMediaViewMaskAsOutgoing() const { return outgoing_; }
    virtual void setAppliesMediaViewMaskAsOutgoing(bool outgoing);
    // Set by the creator once the content is present or its load started:
    // the rows then leave the item as it is.
    bool loadComplete = false;

    // The bubble's content, drawn once and cached; null when the item has
    // nothing to show.
    QImage mediaView() const;
    bool hasCachedMediaView() const { return !cachedMediaView_.isNull(); }
    // 210 x 150 points (a phone; tablets are not a target here).
    virtual QSizeF mediaViewDisplaySize() const { return QSizeF(210, 150); }
    // A grey box cut to the bubble's shape (made once) with the activity
    // indicator at the clock's step.
    QImage mediaPlaceholderView() const;
    // Drops every cached picture (the next request draws again).
    virtual void clearCachedMediaViews();
    bool hasCachedPlaceholderView() const { return !cachedPlaceholderView_.isNull(); }

    // Archiving: the side under "appliesMediaViewMaskAsOutgoing" (the map
    // bubble adds its place). Reading a coder sets what it holds; a key that
    // is missing or of the wrong kind leaves that field as it was.
    static inline const QString kOutgoingKey = QStringLiteral("appliesMediaViewMaskAsOutgoing");
    virtual void encodeWithCoder(QVariantMap& coder) const;
    virtual void initWithCoder(const QVariantMap& coder);
    // A new item of the same class, side and content, with nothing cached.
    std::shared_ptr<CVXMediaItem> copy() const override { return copyAs<CVXMediaViewItem>(); }

    size_t mediaHash() const override { return hash(); }
    // The side alone: two items of one class and side are equal.
    virtual size_t hash() const;
    virtual bool isEqual(const CVXMediaViewItem& other) const;
    virtual QString description() const;

    // A transparent picture of the display size at the screen's scale, to
    // paint an item's content into.
    static QImage canvas(const QSizeF& size);

protected:
    virtual const char* className() const { return "CVXMediaItem"; }
    // Whether there is content to draw (a subclass's record, say).
    virtual bool hasMediaContent() const { return false; }
    // Draws the content at the display size.
    virtual QImage drawMediaView() const { return {}; }
    // Something the view shows changed: the next request draws again.
    void dropCachedMediaView() { cachedMediaView_ = QImage(); }
    // Equal as the base is, and the other is of class Self (or derives from it).
    template <class Self> bool isEqualAs(const CVXMediaViewItem& other) const
    {
        return dynamic_cast<const Self*>(&other) && CVXMediaViewItem::isEqual(other);
    }
    // The copy of an item whose fields are plain values: all of them, less
    // the cached pictures.
    template <class Self> std::shared_ptr<CVXMediaItem> copyAs() const
    {
        auto item = std::make_shared<Self>(static_cast<const Self&>(*this));
        item->clearCachedMediaViews();
        return item;
    }

private:
    bool outgoing_ = true;
    mutable QImage cachedMediaView_;
    mutable QImage cachedPlaceholderView_;
};

// An item that shows a picture it is given (a photo, a video's first frame,
// a card's avatar, a location's map); a new picture draws the view again.
class CVXImageMediaItem : public CVXMediaViewItem {
public:
    explicit CVXImageMediaItem(const QImage& image = {}, bool maskAsOutgoing = true)
        : CVXMediaViewItem(maskAsOutgoing)
        , image_(image)
    {
    }
    std::shared_ptr<CVXMediaItem> copy() const override { return copyAs<CVXImageMediaItem>(); }

    QImage image() const { return image_; }
    void setImage(const QImage& image)
    {
        image_ = image;
        dropCachedMediaView();
    }

private:
    QImage image_;
};
