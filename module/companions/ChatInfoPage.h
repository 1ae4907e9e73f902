#pragma once
// The settings of a one-to-one chat: the other person (tapping opens their
// information, for a friend only), a new group with them, the pin and mute
// switches, the search of the chat's history and clearing it after a
// confirmation. The wrapper, the engine's home, asks the host for the chat
// and shows a spinner meanwhile; the page keeps the switch values it was first
// made with, a reload changes only the person. Channel "com.oru.chat/chatinfo";
// widgets "chatInfoWrapper.<widget>" and "chatInfo.<widget>", the clear
// dialog's "chatInfo.clearDialog.<widget>".
#include "CompanionPage.h"

#include <functional>

class QAbstractButton;
class QLabel;
class QStackedLayout;

namespace companions {

class CachedAvatar;

struct ChatInfoValues {
    QString uid, nickname, avatarUrl;
    bool isAlwaysTop = false, isMuted = false, isFriend = false;
    // From the host's answer: texts "" when absent, flags true only for the boolean true.
    static ChatInfoValues fromReply(const QVariantMap& map);
    // The name shown: the nickname, or the text for a user without one followed by the uid.
    QString shownName(const QString& userText) const;
};

class ChatInfoPage : public CompanionPage {
public:
    ChatInfoPage(const ChatInfoValues& values, std::function<void()> onBack, QWidget* parent);
    // A reload: the person changes, the switches keep what the user chose here.
    void setPerson(const ChatInfoValues& values);
    bool isAlwaysTop() const { return isAlwaysTop_; }
    bool isMuted() const { return isMuted_; }

protected:
    void retranslate() override;
    void handleBack() override;

private:
    QCoro::Task<void> closeScreen();
    QCoro::Task<void> clearHistory();
    void setSwitch(bool& field, const QString& method, bool value);
    QWidget* card(QWidget* parent, const QString& name);

    ChatInfoValues values_;
    std::function<void()> onBack_;
    bool isAlwaysTop_ = false;
    bool isMuted_ = false;
    CachedAvatar* avatar_ = nullptr;
    QLabel* initial_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* createLabel_ = nullptr;
    QLabel *pinLabel_ = nullptr, *muteLabel_ = nullptr, *searchLabel_ = nullptr;
    QAbstractButton *pin_ = nullptr, *mute_ = nullptr;
    QPushButton *person_ = nullptr, *search_ = nullptr, *clear_ = nullptr, *create_ = nullptr;
};

class ChatInfoPageWrapper : public CompanionPage {
public:
    explicit ChatInfoPageWrapper(QWidget* parent = nullptr);
    bool isLoading() const { return loading_; }
    ChatInfoPage* page() const { return page_; }

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override { }
    void handleBack() override;

private:
    QCoro::Task<void> loadChatInfo();

    QStackedLayout* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    ChatInfoPage* page_ = nullptr;
    ChatInfoValues values_;
    bool loading_ = true;
};

} // namespace companions
