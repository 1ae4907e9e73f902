#pragma once
// The screen side of a media item: what fills a message bubble. The list
// paints rows rather than holding views, so an item's "view" is a picture of
// the bubble's content at its display size, made on first request and cached
// until something it shows changes. An item also offers a placeholder while
// its content loads. Main thread only.
#include "im/store/CVXMediaItem.h"

#include <QImage>
#include <QSizeF>
#include <QString>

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
    // A grey box with an activity mark, cut to the bubble's shape; made once.
    QImage mediaPlaceholderView() const;
    // Drops every cached picture (the next request draws again).
    virtual void clearCachedMediaViews();
    bool hasCachedPlaceholderView() const { return !cachedPlaceholderView_.isNull(); }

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
    template <class Self>
    bool isEqualAs(const CVXMediaViewItem& other) const
    {
        return dynamic_cast<const Self*>(&other) && CVXMediaViewItem::isEqual(other);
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

    QImage image() const { return image_; }
    void setImage(const QImage& image)
    {
        image_ = image;
        dropCachedMediaView();
    }

private:
    QImage image_;
};
