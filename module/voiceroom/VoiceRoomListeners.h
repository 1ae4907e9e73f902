#pragma once
// The listener chip's sheet: the listeners online when it opened, and the
// room's rankings of coins given and received, which follow the room while
// the sheet is open. Lists show 20 rows at first and 20 more each time the
// reader comes near the end. Object names: "voiceRoomListeners.close",
// "voiceRoomListeners.tab<i>", "voiceRoomListeners.list<i>",
// "voiceRoomListeners.empty<i>".
#include "meeting/api/VoiceRoomRecords.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class QListView;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace voiceroom {

class VoiceRoomPageState;

struct ListenerRow {
    QString userId;
    QString nickname;
    QString avatar;
    qint64 coins = 0;
    bool isHost = false;
    QString displayName() const { return nickname.isEmpty() ? userId : nickname; }
};

QList<ListenerRow> listenerRows(const QList<ListenerInfo>& listeners, const QString& hostId);
QList<ListenerRow> rankingRows(const QList<GiftRanking>& ranking);

// One page of the sheet: the first `shown` rows, and a spinner row while more wait.
class VoiceRoomListenerModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kPage = 20;
    VoiceRoomListenerModel(QString myId, bool showCoins, QColor accent, QObject* parent = nullptr);
    void setRows(const QList<ListenerRow>& rows);
    // The reader came near the end: 20 more rows, at most all.
    void showMore();
    int shown() const { return shown_; }
    int total() const { return int(rows_.size()); }
    bool hasSpinner() const { return shown_ < rows_.size(); }
    const ListenerRow& row(int i) const { return rows_[i]; }
    bool showCoins() const { return showCoins_; }
    QColor accent() const { return accent_; }
    QString myId() const { return myId_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ListenerRow> rows_;
    int shown_ = kPage;
    QString myId_;
    bool showCoins_;
    QColor accent_;
};

class VoiceRoomListenerDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class VoiceRoomListenerSheet : public QWidget {
    Q_OBJECT
public:
    VoiceRoomListenerSheet(VoiceRoomPageState* page, QWidget* parent = nullptr);
    VoiceRoomListenerModel* model(int tab) const { return models_[tab]; }
    QListView* list(int tab) const { return lists_[tab]; }
    void selectTab(int tab);
    QSize sizeHint() const override;

private:
    void refreshEmpty();

    QPointer<VoiceRoomPageState> page_;
    QList<VoiceRoomListenerModel*> models_;
    QList<QListView*> lists_;
    QList<QLabel*> empties_;
    QList<QPushButton*> tabs_;
    QStackedWidget* stack_;
};

void openVoiceRoomListeners(VoiceRoomPageState* page, QWidget* context);

} // namespace voiceroom
