#pragma once
// The bottom sheet with one red packet's details: the sender, the greeting,
// the total, how many shares are taken, and the claims (a model drawn by a
// delegate) with the best-luck badge. It reads the status, then the records,
// then in a group the members' names; a final status (2 or 3) goes to
// onStatusUpdate once. Decisions live in redpacketdetail.
//
// Object names: "redPacketDetailSheet", "redPacketDetail.background",
// ".sender", ".message", ".amount", ".status", ".recordsTitle", ".records",
// ".loading". Main thread; the window owns the sheet.
#include "redpacket/RedPacketDetailRules.h"
#include "redpacket/RedPacketOverlay.h"

#include <QAbstractListModel>
#include <QHash>
#include <QWidget>
#include <functional>

class ActivityIndicatorView;
class QLabel;
class QListView;

class RedPacketClaimModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, TimeRole, AmountRole, LuckyRole, AvatarRole };
    explicit RedPacketClaimModel(QObject* parent = nullptr);

    void setRecords(const QList<redpacketdetail::ClaimRecord>& records, const QString& currency);
    // Group names and avatars replace the device's names of the claimers found.
    void applyMembers(const QHash<QString, std::pair<QString, QString>>& nameAndAvatarByUid);
    const QList<redpacketdetail::ClaimRecord>& records() const { return records_; }
    int bestLuckyIndex() const { return best_; }
    // Loads each claimer's avatar (its record's file, else the user's own or a
    // friend's) and shows it on that claimer's row.
    void loadAvatars(const QString& logTag);
    // The clock and zone of the time column (the device's unless set).
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<redpacketdetail::ClaimRecord> records_;
    QString currency_;
    int best_ = -1;
    std::function<QDateTime()> now_;
    QHash<QString, QImage> avatars_; // by record id
};

class RedPacketDetailSheetView : public RedPacketOverlay {
    Q_OBJECT
public:
    static RedPacketDetailSheetView* sheetWithPacketId(const QString& packetId, const QString& groupId);

    std::function<void(const QString& packetId, int status)> onStatusUpdate;

    void show(QWidget* window = nullptr);
    RedPacketClaimModel* model() const { return model_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RedPacketDetailSheetView(const QString& packetId, const QString& groupId);
    void loadData();
    void handleStatusResponse(const QString& reply);
    void handleRecordsResponse(const QString& reply);
    void loadGroupNames();
    // The sender's line and avatar, named as a friend or, in a group, by the
    // group's member list once it is in.
    void showSender();

    QString packetId_;
    QString groupId_;
    redpacketdetail::Header header_;
    bool statusReported_ = false;
    // The group's members by uid: (name in the group, avatar file).
    QHash<QString, std::pair<QString, QString>> members_;
    QString senderAvatarFile_; // the file the sender's avatar was loaded from
    RedPacketClaimModel* model_;
    QWidget* container_;
    QLabel* sender_;
    QLabel* message_;
    QLabel* amount_;
    QLabel* status_;
    QLabel* recordsTitle_;
    QListView* list_;
    ActivityIndicatorView* loading_;
};
