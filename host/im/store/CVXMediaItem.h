#pragma once
// The bubble item of a media message, as far as the message model needs it:
// a hash that stands for the content. The chat screens derive their location,
// contact, file, audio, photo and video items from it.
#include <QtGlobal>

class CVXMediaItem {
public:
    virtual ~CVXMediaItem() = default;
    virtual size_t mediaHash() const = 0;
};
