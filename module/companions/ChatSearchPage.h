#pragma once
// Searches the text messages of one chat (one-to-one or a group) by a keyword
// the user submits (typing alone never searches), lists the matches newest
// first with the keyword marked, and on a tap has the host return to the chat
// and show the message. Submitting the same keyword again after its results
// came does nothing. Channel "com.oru.chat/chatsearch"; widgets
// "chatSearch.<widget>".
#include "CompanionPage.h"
#include "CompanionRows.h"
#include "ui/DrawnRows.h"

#include <QStyledItemDelegate>

class QLabel;
class QListView;
class QStackedLayout;

namespace companions {

class CompanionListModel;

struct ChatSearchItem {
    QString msgId, senderId, senderName, senderAvatar, content, timeStr;
    static ChatSearchItem fromJson(const QVariantMap& map);
    // The host's answer: a bare list, or a map whose "messages" holds it.
    static QList<ChatSearchItem> listFrom(const QVariant& reply);
};

// The content in three runs around the keyword's first occurrence, found
// ignoring case and shown in the content's own case; marked false (all in
// `before`) when the keyword is empty or absent.
struct MarkedText {
    QString before, match, after;
    bool marked = false;
    static MarkedText of(const QString& content, const QString& keyword);
};

// Paints a found message: avatar, sender, time, the content with the keyword marked.
class ChatSearchRowDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    explicit ChatSearchRowDelegate(QObject* parent = nullptr);
    void setKeyword(const QString& keyword) { keyword_ = keyword; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect&, const QModelIndex&) const override { return {}; }

private:
    QString keyword_;
};

class ChatSearchPage : public CompanionPage {
public:
    explicit ChatSearchPage(QWidget* parent = nullptr);
    const QList<ChatSearchItem>& results() const { return results_; }
    bool isSearching() const { return searching_; }
    bool hasSearched() const { return searched_; }
    QString lastKeyword() const { return lastKeyword_; }
    QString chatType() const { return chatType_; }

protected:
    void retranslate() override;

private:
    QCoro::Task<void> loadContext();
    QCoro::Task<void> doSearch();
    void openMessage(const ChatSearchItem& item);
    void resetToPrompt();
    void refresh();

    QLineEdit* field_ = nullptr;
    QLabel* icon_ = nullptr;
    QWidget* spinner_ = nullptr;
    QStackedLayout* body_ = nullptr;
    QWidget *prompt_ = nullptr, *noResult_ = nullptr, *resultBox_ = nullptr;
    QLabel *promptText_ = nullptr, *promptHint_ = nullptr, *noResultText_ = nullptr, *noResultHint_ = nullptr;
    QLabel* count_ = nullptr;
    QListView* list_ = nullptr;
    CompanionListModel* model_ = nullptr;
    ChatSearchRowDelegate* delegate_ = nullptr;
    QString groupId_ = QStringLiteral("");
    QString chatType_ = QStringLiteral("group");
    QString chatTitle_ = QStringLiteral("");
    QList<ChatSearchItem> results_;
    QString lastKeyword_ = QStringLiteral("");
    bool searching_ = false;
    bool searched_ = false;
    bool failed_ = false; // the last search could not run
};

} // namespace companions
