#pragma once
// The group invitation screen's host ("com.oru.chat/groupqr", entry type 11,
// its own engine per opening): the group's card with its QR code (the join
// link at level H, 400 points, as Base64 PNG), joining the group or opening
// its chat, saving the code to the album and forwarding it as a picture to
// a chat the user picks. Opened from group information
// (a group of the user), from the Mine screen (a group id) and from a scanned
// or tapped invitation ("<gid>_<sharer uid>"). An invitation is checked
// before anything is asked or sent: a group id of letters, digits, "_" or "-"
// and a sharer that is a numeric uid; anything else is answered "NO_DATA" and
// never reaches the server, and a join goes out only for a group the server
// has just described under that id. Every call is answered, also when the
// server cannot be reached.
#include "companions/CompanionHost.h"
#include "im/base/GroupEntity.h"

#include <QImage>
#include <QPointer>

class NavigationController;

class GroupQRVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 11;
    static constexpr const char* kChannel = "com.oru.chat/groupqr";
    static constexpr int kQrSize = 400;
    static inline const QString kJoinLink = QStringLiteral("tolvana://group/join?gid=");

    static GroupQRVeneerViewController* createWithGroupInfo(const std::shared_ptr<GroupEntity>& group);
    static GroupQRVeneerViewController* createWithGroupId(const QString& gid);
    static GroupQRVeneerViewController* createWithQrcodeValue(const QString& value, int joinBy);

    struct Invitation {
        QString groupId;
        QString sharedByUid; // empty when the value named none
    };
    // Splits a scanned value at its last "_": the group id before, the sharer after.
    static Invitation parseQrcodeValue(const QString& value);
    static bool isAcceptable(const Invitation& invitation);

    static QImage generateQRCodeImage(const QString& text, int size);
    // The PNG of the image as Base64; "" when no image was made.
    static QString generateQRCodeBase64(const QString& text, int size);

    QString groupId() const { return groupId_; }
    QString sharedByUid() const { return sharedByUid_; }
    int joinBy() const { return joinBy_; }

    std::shared_ptr<GroupEntity> currentAvailableGroupInfo();
    QString resolveSharedByName() const;

    // After the screen was popped or dismissed: a moment later the nearest
    // tab container under it hides the tab bar again when its screen is in a
    // sub page.
    void restorePreviousVeneerFullscreenIfNeeded();

protected:
    void addMethods(VeneerMethodTable& table) override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    static constexpr qint64 kRestoreFullscreenDelayMs = 50;
    using CompanionHost::CompanionHost;
    static GroupQRVeneerViewController* make();
    bool invitationIsAcceptable() const;
    // Asks the server for the group when no record is known, then runs next
    // (with the record kept); "NO_DATA" when there is none to be had.
    void withGroup(
        veneer::MethodReply reply, std::function<void(veneer::MethodReply reply)> next, bool fetched = false);
    void answerCard(veneer::MethodReply reply);
    void joinGroup(veneer::MethodReply reply);
    void openGroupChat(const QString& gid, const QString& name);

    std::shared_ptr<GroupEntity> groupInfo_;
    QString groupId_ = QStringLiteral("");
    QString sharedByUid_ = QStringLiteral("");
    int joinBy_ = 0;
    QPointer<NavigationController> shownIn_;
};
