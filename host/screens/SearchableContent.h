#pragma once
// One section of the local search (friends, groups, messages of one chat,
// message summaries): where it searches, the row it shows for a result and what
// a tap opens. The search screen knows the sections only through this class.
#include "im/store/MsgDetailContentDTO.h"

#include <QList>
#include <QString>
#include <memory>

class GroupEntity;
class SearchViewController;
class SqliteConnection;
class UserEntity;

// One result of any section: a friend, a group (with how it matched), or one
// chat summary / one message (a MsgDetailContentDTO for messages of one chat).
struct SearchRecord {
    std::shared_ptr<UserEntity> user;
    std::shared_ptr<GroupEntity> group;
    int machedType = 0;
    std::shared_ptr<MsgSummaryContentDTO> message;
};

// What a result row shows; name and desc are highlighted where they hold the keyword.
struct SearchRowText {
    QString name;
    QString date; // empty: no date shown
    QString desc;
    bool highlightName = false;
    bool highlightDesc = false;
    bool groupAvatar = false;
    // Where the avatar comes from: a group id, or a user's uid and file name
    // (an empty file name skips a user load); the log tag of the load.
    QString avatarId;
    QString avatarFile;
    bool avatarDiskCache = true;
    QString avatarTag;
};

class SearchableContent {
public:
    virtual ~SearchableContent() = default;

    // The keyword of the section's latest search.
    QString currentKeyword;
    bool showAllResult = false;
    bool isShowAllResult() const { return showAllResult; }

    virtual int getContentType() const { return -1; }
    virtual QString getContentDescription() const { return {}; }
    // Reads the message database (the search runs it on the database queue);
    // the others read the in-memory lists on the main thread.
    virtual bool needsDatabase() const { return false; }
    // A new section of the same kind (for see-more).
    virtual std::shared_ptr<SearchableContent> makeNew() const { return nullptr; }

    QList<SearchRecord> doSearch(const QString& keyword, bool searchAll, SqliteConnection* db)
    {
        currentKeyword = keyword;
        return doSearchImpl(keyword, searchAll, db);
    }
    void doClick(SearchViewController* screen, const SearchRecord& record);
    void doClickMore(SearchViewController* screen);

    virtual QList<SearchRecord> doSearchImpl(const QString& keyword, bool searchAll, SqliteConnection* db)
    {
        Q_UNUSED(keyword);
        Q_UNUSED(searchAll);
        Q_UNUSED(db);
        return {};
    }
    virtual SearchRowText rowText(const SearchRecord& record) const
    {
        Q_UNUSED(record);
        return {};
    }

protected:
    virtual void doClickImpl(SearchViewController* screen, const SearchRecord& record)
    {
        Q_UNUSED(screen);
        Q_UNUSED(record);
    }
    // A new search screen with a new section of this kind alone, showing all
    // of its results for the current keyword; nothing for a section without makeNew.
    virtual void doClickMoreImpl(SearchViewController* screen);
};

// The results of one section in one search.
struct SearchCompleteData {
    std::shared_ptr<SearchableContent> searchableContent;
    QList<SearchRecord> searchedCompleteDatas;
    int getSearchedCompleteDatas() const { return int(searchedCompleteDatas.size()); }
};
