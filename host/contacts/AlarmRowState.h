#pragma once
// Everything one recent-chat row shows, decided from its entry without any
// widget: title, time, preview with its prefix, unread badge or dot, pinned
// and muted marks, the tag after the title, the placeholder icon and which
// avatar to load. Also the row's swipe actions. The painter only draws this.
#include "im/base/AlarmDto.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class UserEntity;

struct AlarmRowState {
    enum class Avatar { None, User, Group };

    QString title;
    QString date;
    QString preview;
    QString prefix; // empty: hidden (no gap after it)
    QColor prefixColor;
    bool unread = false;
    bool muted = false;
    bool badgeShown = false; // the unread number, as stored
    QString badgeText;
    bool dotShown = false;
    bool pinned = false;
    QString rightFlag; // "官方", "陌生", "系统" or empty
    QColor rightFlagText;
    QColor rightFlagBackground;
    QString placeholderIcon;
    Avatar avatar = Avatar::None;
    QString avatarFileName; // for a user avatar; null when unknown

    // Reads the roster and the per-chat message tone through these, so tests
    // and the benchmark can decide them.
    struct Sources {
        std::function<std::shared_ptr<UserEntity>(const QString& uid)> friendByUid;
        std::function<bool(const QString& chatId)> toneOpen;
    };
    // The live roster and the saved message-tone switches.
    static Sources liveSources();

    static AlarmRowState of(const AlarmDto& entry, const Sources& sources);

    // The trimmed count is a number of at least 1.
    static bool hasUnread(const QString& flagNum);
    // A friend, stranger or group chat with an id whose message tone is off.
    static bool isSilent(int alarmType, const QString& dataId, const Sources& sources);
    static QString previewOf(const QString& alarmContent);
    // The tag after the title: "官方" for an administrator's friend or
    // stranger chat, "陌生" for other strangers, "系统" for the world channel;
    // otherwise the tag stays collapsed.
    static void setupTitleRightFlagInTableView(int alarmType, const QString& dataId, AlarmRowState& cell);
    static constexpr int kRowHeight = 74;
};

// One action offered when a row is swiped, outermost first.
struct AlarmSwipeAction {
    enum Kind { Delete, ReadState, Pin };
    Kind kind;
    QString title;
    QColor background;
    bool destructive = false;
};

namespace AlarmSwipeActions {
// Delete, the read-state action and Pin for friend, stranger and group chats;
// Delete alone for every other entry.
QList<AlarmSwipeAction> of(const AlarmDto& entry);
} // namespace AlarmSwipeActions
