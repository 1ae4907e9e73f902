#pragma once
// Forwarding a group's invitation code as a picture: the user picks a chat
// (recent chats, friends, groups) with the target chooser, and the prepared
// picture is uploaded and then sent there as an image message. A failed
// upload is only logged. Main thread only.
#include <QString>

class NavigationController;

namespace GroupQrForward {

// Opens the chooser on nav for the picture already saved under fileName
// among the chat pictures; nothing when nav is null.
void chooseTargetAndSend(NavigationController* nav, const QString& fileName);

} // namespace GroupQrForward
