#pragma once
// The local search: one keyword looked up in several sections (friends,
// groups, chat messages); each section shows its first three results and a
// see-more row unless it shows all, and a tap opens the result. The in-memory
// sections are searched at once; the message sections run as one block on the
// message database's queue, off the main thread, and their rows arrive when it
// ends. A newer keyword drops the results of an older pass.
//
// Widgets: "search.keyword" (the field), "search.clear", "search.cancel",
// "search.hint", "search.noResult", "search.results" (the list). Main thread only.
#include "screens/CommonViewController.h"
#include "screens/SearchableContent.h"

#include <QAbstractListModel>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QSet>
#include <QStyledItemDelegate>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// The result table as a list: per section (in type-code order) a header row,
// its result rows and, when cut, a see-more row.
class SearchResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class RowKind { Header, Result, SeeMore };
    enum Role {
        KindRole = Qt::UserRole + 1,
        SectionTypeRole,
        NameRole,
        DateRole,
        DescRole,
        KeywordRole,
        HighlightNameRole,
        HighlightDescRole,
        GroupAvatarRole,
        AvatarRole,
    };
    struct Row {
        RowKind kind = RowKind::Result;
        int sectionType = -1;
        int record = -1; // index in the section's records
    };
    struct Section {
        std::shared_ptr<SearchableContent> content;
        QList<SearchRecord> records;
        QList<Row> rows; // the section's result and see-more rows
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Puts (or replaces) a section's rows.
    void setSection(int type, Section section);
    void clear();
    int sectionCount() const { return int(sections_.size()); }
    const Row* rowAt(int row) const;
    const Section* sectionOf(int type) const;
    // The loaded avatar of a user ("u:<uid>") or a group ("g:<gid>"); the rows
    // that show it are redrawn.
    void setAvatar(const QString& key, const QImage& image);
    static QString avatarKey(const SearchRowText& text);

private:
    void rebuild();
    QMap<int, Section> sections_; // by type code, ascending
    QHash<QString, QImage> avatars_;
    QList<Row> flat_;
};

class SearchRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static const QColor kHighlight;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class SearchViewController : public CommonViewController {
    Q_OBJECT
public:
    enum class State { Hint, Results, NoResult };

    SearchViewController(QList<std::shared_ptr<SearchableContent>> contents, const QString& keyword, bool showAllResult,
        QObject* parent = nullptr);
    ~SearchViewController() override;

    QList<std::shared_ptr<SearchableContent>> supportedSearchableContens() const { return contents_; }
    State state() const { return state_; }
    QString hintText() const;
    SearchResultModel* model() const { return model_; }
    bool isSearching() const { return !keywordForSearching_.isNull(); }

    // The search bar's text changed: an empty text clears, any other searches.
    void searchTextChanged(const QString& text);
    void setKeyword(const QString& text);
    void doSearch(const QString& keyword);
    void clearResult();
    void hideInputMethod();
    void didSelectRow(int row);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initGUI();
    void initDatas();
    void updateHint(const QString& text);
    void onSearchComplete(const SearchCompleteData* data);
    void addSearchResult(const SearchCompleteData& data);
    void finishPass(quint64 pass, bool hadResults);
    void setState(State state);
    void loadAvatars(const SearchResultModel::Section& section);

    QList<std::shared_ptr<SearchableContent>> contents_;
    QString keywordFromInit_;
    bool showAllResultFromInit_ = false;
    QString keywordForSearching_;
    QSet<QString> avatarLoads_;
    quint64 pass_ = 0;
    State state_ = State::Hint;
    // Where the finger went down on the hint or the no-result view.
    QPoint pressedAt_;

    SearchResultModel* model_ = nullptr;
    QLineEdit* viewEdit_ = nullptr;
    QPushButton* viewClear_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* noData_ = nullptr;
    QListView* tableView_ = nullptr;
};
