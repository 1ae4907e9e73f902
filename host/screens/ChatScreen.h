#pragma once
// What the router needs of an open chat screen to return to it instead of
// opening a second one: its kind, its peer uid or group id, and the message to
// highlight once. The chat screens implement it.
#include <QString>

class ChatScreen {
public:
    enum class Kind { Friend, Stranger, Group };
    virtual ~ChatScreen() = default;
    virtual Kind chatKind() const = 0;
    virtual QString chatTargetId() const = 0;
    // An empty fingerprint clears it.
    virtual void setHighlightOnceMsgFingerprint(const QString& fingerprint) = 0;
};
