#include "ChatInputHarness.h"

#include "chat/chat_root/ChatTextInput.h"
#include "chat/messages/CVXMessagesInputArea.h"

struct ChatInputHarness::Parts {
    CVXMessagesInputArea area;
    ChatTextInput input;
    Parts(int chatType, const QString& toId, const QString& toName)
        : input(&area, chatType, toId, toName)
    {
    }
};

ChatInputHarness::ChatInputHarness(int chatType, const QString& toId, const QString& toName)
    : parts_(std::make_unique<Parts>(chatType, toId, toName))
{
}

ChatInputHarness::~ChatInputHarness() = default;

void ChatInputHarness::chooseForwardTarget(NavigationController* nav, const CVXMessage::Ptr& message)
{
    parts_->input.chooseForwardTarget(nav, message);
}

void ChatInputHarness::chooseForwardTarget(
    NavigationController* nav, const QList<CVXMessage::Ptr>& messages, std::function<void()> done)
{
    parts_->input.chooseForwardTarget(nav, messages, std::move(done));
}
