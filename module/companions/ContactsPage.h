#pragma once
// The hosted contacts screen: friends under their index letters with a letter
// index on the right edge, the four entries at the top, the search over
// friends and phone contacts, the phone contacts to invite (or the banner
// when they may not be read), and the selection mode in which a tap picks one
// friend. Channel "com.oru.chat/contacts"; widgets "contacts.<widget>".
#include "CompanionPage.h"
#include "ContactsDirectory.h"

#include <optional>

class QLineEdit;
class QStackedLayout;

namespace companions {

class CompanionListView;
class LetterBubble;
class LetterIndexBar;

class ContactsPage : public CompanionPage {
public:
    explicit ContactsPage(QWidget* parent = nullptr);
    ~ContactsPage() override;

    const ContactsDirectory& directory() const { return directory_; }
    bool isLoading() const { return loading_; }
    bool isSelectionMode() const { return context_.selectionMode; }
    bool isPermissionDenied() const { return denied_; }
    int newFriendCount() const { return newFriendCount_; }
    std::optional<QString> touchedLetter() const { return touched_; }
    std::optional<QString> currentLetter() const { return current_; }
    CompanionListView* list() const { return list_; }
    // What the list shows now: "main", "search", "selection" or "loading".
    QString bodyState() const;
    // A finger on the letter index at height y (touch down, or a drag). A
    // touch lets its letter go 400 ms after it came down; a drag when it ends.
    void touchIndex(double y, bool drag);
    void releaseIndex();

protected:
    void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply) override;
    void retranslate() override;

private:
    QCoro::Task<void> loadData();
    QCoro::Task<void> loadFriends();
    QCoro::Task<void> loadNewFriendCount();
    QCoro::Task<void> loadPhoneContacts();
    void onSearchChanged();
    void refresh();
    void onLetterIndex(int index);
    void scrollToLetter(const QString& letter);
    void onScroll();
    void onTapped(int row, int part);

    ContactsDirectory directory_;
    QLineEdit* search_ = nullptr;
    CompanionListView* list_ = nullptr;
    LetterIndexBar* index_ = nullptr;
    LetterBubble* bubble_ = nullptr;
    int newFriendCount_ = 0;
    bool loading_ = true;
    bool denied_ = false;
    bool searching_ = false;
    std::optional<QString> touched_, current_;
    // What each list row stands for: ("entry", key), ("friend", index), ("phone", index), ("banner", "").
    QList<std::pair<QString, int>> rowActions_;
    int touchRound_ = 0;
};

} // namespace companions
