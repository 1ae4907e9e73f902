#pragma once
// The more panel of the conversation screens: the seven items every chat
// offers (pictures, camera, big file, short video, location, user and group
// cards) and the extra ones a screen adds, the drawn red-packet icon, and the
// targets that open the shared items with the pictures sent by the screen.
#include "chat/more/kmMoreMenuView.h"

#include <QImage>
#include <functional>
#include <memory>

class ChatMoreTargets;
class ChatRootViewController;

struct ChatMorePanel {
    // The more panel's own item of the group screens: "@某人".
    static constexpr int kMention = 12;

    static QList<kmMoreMenuItem> commonItems();
    static kmMoreMenuItem redPacketItem();
    static kmMoreMenuItem mentionItem();
    // A red tile, a gold coin, a yen sign.
    static QImage createRedPacketIcon();
    // Sets the items on the screen's panel, taps going to onSelect (by
    // action id), and makes the screen's targets.
    // The items every screen opens itself (big file, short video, location): true
    // when actionId was one, then opened with the panel hidden.
    static bool openScreenItem(ChatRootViewController* screen, int actionId);
    static std::unique_ptr<ChatMoreTargets> install(
        ChatRootViewController* screen, const QList<kmMoreMenuItem>& items, std::function<void(int actionId)> onSelect);
};
