#pragma once
// The bubble item of a media message, as far as the message model needs it:
// a hash that stands for the content. The chat screens derive their location,
// contact, file, audio, photo and video items from it.
#include <QtGlobal>
#include <memory>

class CVXMediaItem {
public:
    virtual ~CVXMediaItem() = default;
    virtual size_t mediaHash() const = 0;
    // An item of its own for a copied message; null when the item is never
    // changed after it is made, so the copies may share it.
    virtual std::shared_ptr<CVXMediaItem> copy() const { return nullptr; }
};

// The media item of a message. A copied message gets a copy of the item
// (when the item makes one): turning one copy's bubble to the other side, say,
// leaves the other copy as it was.
class CVXMediaItemHolder {
public:
    std::shared_ptr<CVXMediaItem> media;

    CVXMediaItemHolder() = default;
    CVXMediaItemHolder(const CVXMediaItemHolder& other)
        : media(copyOf(other.media))
    {
    }
    CVXMediaItemHolder& operator=(const CVXMediaItemHolder& other)
    {
        if (this != &other)
            media = copyOf(other.media);
        return *this;
    }
    CVXMediaItemHolder(CVXMediaItemHolder&&) = default;
    CVXMediaItemHolder& operator=(CVXMediaItemHolder&&) = default;
    ~CVXMediaItemHolder() = default;

private:
    static std::shared_ptr<CVXMediaItem> copyOf(const std::shared_ptr<CVXMediaItem>& item)
    {
        if (!item)
            return nullptr;
        std::shared_ptr<CVXMediaItem> own = item->copy();
        return own ? own : item;
    }
};
