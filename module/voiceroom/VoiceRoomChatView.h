#pragma once
// The chat as the room shows it: the comment list along the bottom left of
// the body (VoiceRoomChatOverlay), the short-lived notices above it
// (VoiceRoomSystemNotices) and the composer over the keyboard
// (VoiceRoomChatComposer). Each is a transparent layer the size of the room
// screen that takes touches only on what it draws; all read the room state
// and the chat's decisions (VoiceRoomChat).
#include "VoiceRoomChat.h"
#include "os/Timer.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class QLineEdit;
class QListView;
class QPushButton;

namespace voiceroom {

class VoiceRoomPageState;

// The snapshot's comments, oldest first, with how each line looks.
class VoiceRoomChatModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { LookRole = Qt::UserRole + 1, ContentRole };
    explicit VoiceRoomChatModel(QObject* parent = nullptr);
    void setMessages(const QList<VoiceRoomMessage>& messages, const std::optional<VoiceRoomSnapshot>& snapshot);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const ChatLineLook& look(int row) const { return looks_[row]; }
    const VoiceRoomMessage& message(int row) const { return messages_[row]; }

private:
    QList<VoiceRoomMessage> messages_;
    QList<ChatLineLook> looks_;
};

class VoiceRoomChatDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class VoiceRoomChatOverlay : public QWidget {
    Q_OBJECT
public:
    VoiceRoomChatOverlay(VoiceRoomPageState* page, QWidget* parent = nullptr);
    QListView* list() const { return list_; }
    // The list can scroll: its top fades out.
    bool overflowing() const { return overflowing_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void place();
    void refreshOverflow();

    QPointer<VoiceRoomPageState> page_;
    VoiceRoomChatModel* model_;
    QListView* list_;
    bool overflowing_ = false;
};

class VoiceRoomSystemNotices : public QWidget {
    Q_OBJECT
public:
    VoiceRoomSystemNotices(VoiceRoomPageState* page, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<VoiceRoomPageState> page_;
    Timer fade_;
};

class VoiceRoomChatComposer : public QWidget {
    Q_OBJECT
public:
    VoiceRoomChatComposer(VoiceRoomChat* chat, QWidget* parent = nullptr);
    QLineEdit* input() const { return input_; }
    QPushButton* sendButton() const { return send_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void send();

    QPointer<VoiceRoomChat> chat_;
    QWidget* bar_;
    QLineEdit* input_;
    QPushButton* send_;
};

} // namespace voiceroom
