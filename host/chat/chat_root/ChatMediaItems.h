#pragma once
// The chat screens' data source for media bubbles: makes the item of a
// message's content once (photo, short video, file, card, location), keeps it
// with the message, turns it to the message's side and feeds the upload state
// of outgoing files and short videos into it. Main thread only.
#include "im/store/CVXMessage.h"

class CVXMediaViewItem;

class ChatMediaItems {
public:
    // The message's item, made when missing; null for kinds without one
    // here (text, notices, and the voice and red-packet bubbles).
    static CVXMediaViewItem* attach(CVXMessage& message);
    static const CVXMediaViewItem* itemOf(const CVXMessage& message);
};
