#pragma once
// Steps every media send path of the chat root shares. Main thread only.
#include "im/store/CVXMessage.h"

namespace MediaSendSteps {
// Tells the chat's list that one of its messages changed (its upload or send
// state), so that every screen on the chat redraws and re-measures that row.
void messageChanged(int chatType, const QString& toId, const CVXMessage::Ptr& message);
// A message whose packet never left is failed, not "sending": it waits for
// no acknowledgement and can be resent.
void markFailed(int chatType, const QString& toId, const CVXMessage::Ptr& message);
// Puts a new outgoing message into the chat's list and store.
void addOutgoing(int chatType, const QString& toId, const CVXMessage::Ptr& message);
} // namespace MediaSendSteps
