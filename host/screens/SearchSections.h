#pragma once
// The local search's sections: friends (1), groups (2), the matching messages
// of one chat (3) and message summaries per chat (4), with opening a chat on a
// found message. Friends and groups read the in-memory lists; the message
// sections read the message database with the keyword bound as a parameter.
#include "app/LanguageManager.h"
#include "screens/SearchableContent.h"

class NavigationController;
class QWidget;

namespace SearchSections {
// Friends, groups, message summaries: the search of the tab roots.
QList<std::shared_ptr<SearchableContent>> standardSections();
} // namespace SearchSections

class FriendsContent : public SearchableContent {
public:
    int getContentType() const override { return 1; }
    QString getContentDescription() const override
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("general_friends"));
    }
    std::shared_ptr<SearchableContent> makeNew() const override { return std::make_shared<FriendsContent>(); }
    QList<SearchRecord> doSearchImpl(const QString& keyword, bool searchAll, SqliteConnection* db) override;
    SearchRowText rowText(const SearchRecord& record) const override;

protected:
    void doClickImpl(SearchViewController* screen, const SearchRecord& record) override;
};

class GroupsContent : public SearchableContent {
public:
    int getContentType() const override { return 2; }
    QString getContentDescription() const override
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("general_groups"));
    }
    std::shared_ptr<SearchableContent> makeNew() const override { return std::make_shared<GroupsContent>(); }
    QList<SearchRecord> doSearchImpl(const QString& keyword, bool searchAll, SqliteConnection* db) override;
    SearchRowText rowText(const SearchRecord& record) const override;

protected:
    void doClickImpl(SearchViewController* screen, const SearchRecord& record) override;
};

class MsgSummaryContent : public SearchableContent {
public:
    int getContentType() const override { return 4; }
    QString getContentDescription() const override
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("search_chat_records"));
    }
    bool needsDatabase() const override { return true; }
    std::shared_ptr<SearchableContent> makeNew() const override { return std::make_shared<MsgSummaryContent>(); }
    QList<SearchRecord> doSearchImpl(const QString& keyword, bool searchAll, SqliteConnection* db) override;
    SearchRowText rowText(const SearchRecord& record) const override;

    static void toSearchMsgDetail(
        NavigationController* nav, const QString& keyword, const std::shared_ptr<MsgSummaryContentDTO>& summary);
    // Opens the chat and has it highlight the message once; loads the chat's
    // messages up to it first when they are not in memory.
    static void toChattingPage(NavigationController* nav, QWidget* hudParentView,
        const std::shared_ptr<MsgSummaryContentDTO>& chat, const QString& fingerprint);
    static QString tryGetGustNickname(const QString& uid, const QString& defaultNick);

protected:
    void doClickImpl(SearchViewController* screen, const SearchRecord& record) override;
};

class MsgDetailContent : public SearchableContent {
public:
    explicit MsgDetailContent(std::shared_ptr<MsgSummaryContentDTO> chat)
        : msgSummaryContentDTO(std::move(chat))
    {
    }
    int getContentType() const override { return 3; }
    QString getContentDescription() const override
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("search_chat_records"));
    }
    bool needsDatabase() const override { return true; }
    QList<SearchRecord> doSearchImpl(const QString& keyword, bool searchAll, SqliteConnection* db) override;
    SearchRowText rowText(const SearchRecord& record) const override;

    const std::shared_ptr<MsgSummaryContentDTO> msgSummaryContentDTO;

protected:
    void doClickImpl(SearchViewController* screen, const SearchRecord& record) override;
};
