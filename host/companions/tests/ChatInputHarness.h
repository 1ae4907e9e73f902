#pragma once
// The text input of an open chat, as the chat screen holds it, for tests that
// forward its messages through the forward screen. Kept in its own unit: the
// chat side's chosen-target record and the companion hosts' share a name.
#include "im/store/CVXMessage.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class NavigationController;

class ChatInputHarness {
public:
    ChatInputHarness(int chatType, const QString& toId, const QString& toName);
    ~ChatInputHarness();
    void chooseForwardTarget(NavigationController* nav, const CVXMessage::Ptr& message);
    void chooseForwardTarget(
        NavigationController* nav, const QList<CVXMessage::Ptr>& messages, std::function<void()> done);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
