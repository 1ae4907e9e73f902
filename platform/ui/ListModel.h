#pragma once
// A long list as an item model: it holds a bounded window of a ListSource's
// rows and loads more at either end on demand. The bottom end follows the
// views' canFetchMore/fetchMore; the top end is loaded by fetchOlder (a view
// calls it through ListViewLoading when scrolled to the top). Pages are read
// on a background thread, one at a time per model, and applied on the main
// thread, so the main thread never waits on the source. When the window
// outgrows maxRows the far end is dropped and read again by key when scrolled
// back to.
//
// Owners that keep the rows themselves (an observable provider list) apply
// their changes row by row with insertRowAt/replaceRowAt/removeRowAt. Main
// thread only.
#include "ui/ListSource.h"

#include <QAbstractListModel>
#include <memory>

class ListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The row's key; the roles of the source follow their own numbers.
    static constexpr int KeyRole = Qt::UserRole + 1000;

    struct Options {
        int pageSize = 100;
        // The window; a page that would make it larger drops rows at the far end.
        int maxRows = 500;
    };
    enum class Start { Head, Tail };

    explicit ListModel(std::shared_ptr<ListSource> source, QObject* parent = nullptr);
    ListModel(std::shared_ptr<ListSource> source, Options options, QObject* parent = nullptr);
    ~ListModel() override;

    // Reads the first page at the head (the list's first rows) or at the tail
    // (its last rows, as a conversation opens). Forgets any window shown before.
    void start(Start from = Start::Head);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Reads the page before the first row of the window, when there is one.
    void fetchOlder();
    // An owner that keeps the rows (resetRows, insertRowAt, ...) and pages
    // older ones through a source sets the source when it binds its list
    // (pages of an earlier source are dropped; the roles stay those the model
    // was made with), and says whether rows precede those it put in.
    void setSource(std::shared_ptr<ListSource> source);
    void setHasOlder(bool hasOlder);
    bool hasOlder() const { return hasBefore_; }
    bool hasNewer() const { return hasAfter_; }
    bool isLoading() const { return loadingAfter_ || loadingBefore_; }

    const ListRow* rowAt(int row) const;
    // The row of the window holding the key, or -1.
    int rowOfKey(const QVariant& key) const;

    // Row-exact changes from an owner that keeps the rows. An index out of
    // range is ignored (false).
    bool insertRowAt(int row, const ListRow& value);
    // Several rows inserted before row in one change (an older page put above).
    bool insertRowsAt(int row, const QList<ListRow>& values);
    // The same, taking the rows over rather than copying them.
    bool insertRowsAt(int row, QList<ListRow>&& values);
    bool replaceRowAt(int row, const ListRow& value);
    bool removeRowAt(int row);
    // Adds a row at the end only when the window reaches the list's end (else
    // the row comes with the next page).
    bool appendIfAtEnd(const ListRow& value);
    // Replaces the whole window (an owner's list was refilled).
    void resetRows(const QList<ListRow>& rows);

signals:
    // After a page was applied; count is the number of rows it brought.
    void pageLoaded(ListPageRequest::Direction direction, int count);
    // After rows were inserted at the top by fetchOlder; views keep their
    // scroll position with it.
    void olderRowsInserted(int count);

private:
    void request(ListPageRequest::Direction direction);
    void applyPage(const ListPageRequest& request, QList<ListRow> rows, bool ownerInserted);
    void trimFront(int count);
    void trimBack(int count);

    struct Reader;
    std::shared_ptr<ListSource> source_;
    Options options_;
    std::shared_ptr<Reader> reader_;
    QHash<int, QByteArray> roleNames_;
    QList<ListRow> rows_;
    // Pages from an earlier start are dropped by this number.
    quint64 generation_ = 0;
    // Rows the owner inserted; a page read meanwhile may hold them already.
    quint64 ownerInserts_ = 0;
    bool started_ = false;
    bool hasAfter_ = false;
    bool hasBefore_ = false;
    bool loadingAfter_ = false;
    bool loadingBefore_ = false;
};
