#pragma once
// The decisions of the chat list, kept apart from its widgets: the unread
// balloon, how the list follows a change of its messages, when scrolling near
// the top asks for older history, and which images the image browser shows.
#include "im/store/CVXMessage.h"

#include <QList>
#include <QString>
#include <functional>

class UnreadBalloon {
public:
    void setUnreadCount(int count);
    int getUnreadCount() const { return count_ < 0 ? 0 : count_; }
    void addUnreadCount(int count) { setUnreadCount(getUnreadCount() + count); }
    void resetUnreadCount() { setUnreadCount(0); }
    QString text() const;
    bool isHidden() const { return count_ < 1; }
    // Within 20 points of the bottom the reader has seen everything.
    static bool readsBottom(double offsetY, double frameHeight, double contentHeight);

private:
    int count_ = 0;
};

// How the list follows one notice of the chat's message list.
struct ChatListFollow {
    enum class Action { ReloadKeepPlace, ReloadAndScroll, CountUnread, Nothing };
    // changeAdded: the notice added the message. rows: the list's size after
    // it; lastRowVisible: whether the newest row was on screen.
    static Action decide(const CVXMessage* message, bool changeAdded, int rows, bool lastRowVisible);
    // The packet id a claim notice refreshes, or empty.
    static QString claimedRedPacketId(const CVXMessage& message);
};

struct HistoryPaging {
    static constexpr double kTriggerOffset = 300;
    static bool shouldLoad(double offsetY, double contentHeight, double frameHeight, bool isRefreshing)
    {
        return offsetY < kTriggerOffset && contentHeight > frameHeight && !isRefreshing;
    }
    // The offset that keeps the reader's place after rows arrived above.
    static double keptOffset(double offsetBefore, double heightBefore, double heightAfter)
    {
        return heightAfter - heightBefore > 0 ? offsetBefore + heightAfter - heightBefore : offsetBefore;
    }
};

// The pictures of the loaded chat, in list order, and where to start.
struct ChatImagesBrowser {
    struct Item {
        QString fileName;
        QString localPath; // empty when the picture is not on this device
        QString url;
        CVXMessage::Ptr message;
    };
    QList<Item> items;
    int startIndex = 0;

    // chosen: the tapped message, or the quoted one when it is loaded.
    // fileName: the name to start at. localPathOf answers the sent-file path
    // of a name when that file exists. Names that are not plain file names
    // are skipped (they came from a peer and would leave the image folder).
    static ChatImagesBrowser make(const QList<CVXMessage::Ptr>& messages, const CVXMessage::Ptr& chosen,
        const QString& fileName, const std::function<QString(const QString&)>& localPathOf,
        const std::function<QString(const QString&)>& urlOf);
    static bool isPlainFileName(const QString& name);
};
