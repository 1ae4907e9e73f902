#include "ui/ListModel.h"

#include "harness/SqliteListSource.h"
#include "harness/TestSupport.h"
#include "os/DispatchQueue.h"
#include "ui/ListViewLoading.h"
#include "ui/TextRowDelegate.h"

#include <QAbstractItemModelTester>
#include <QIdentityProxyModel>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <malloc.h>
#include <semaphore>
#include <thread>

using testsupport::SqliteListSource;

namespace {

QList<qlonglong> keys(const ListModel& model)
{
    QList<qlonglong> out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.rowAt(row)->key.toLongLong());
    return out;
}

QList<qlonglong> range(qlonglong first, qlonglong last)
{
    QList<qlonglong> out;
    for (qlonglong k = first; k <= last; ++k)
        out.append(k);
    return out;
}

// Waits for the page the model is reading.
bool settle(ListModel& model)
{
    return testsupport::runUntil([&] { return !model.isLoading(); });
}

TextRowDelegate::Style rowStyle()
{
    TextRowDelegate::Style style;
    style.title = QColor(0x20, 0x1F, 0x22);
    style.detail = QColor(0x20, 0x1F, 0x22, 128);
    style.fill = QColor(0xF9, 0xF9, 0xF9);
    style.border = QColor(45, 44, 46, 26);
    style.selectedBorder = QColor(0x20, 0x1F, 0x22);
    style.outer = QMargins(15, 0, 15, 10);
    return style;
}

// What the model tester checks: the model's rows and signals as they are,
// without the tester's own fetchMore calls, which would page on by themselves.
class Checked : public QIdentityProxyModel {
public:
    explicit Checked(QAbstractItemModel* model)
    {
        setSourceModel(model);
        tester_
            = std::make_unique<QAbstractItemModelTester>(this, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    bool canFetchMore(const QModelIndex&) const override { return false; }
    void fetchMore(const QModelIndex&) override { }

private:
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

// A source that holds each read until the test lets it go, or fails it.
class GatedSource : public ListSource {
public:
    explicit GatedSource(std::shared_ptr<ListSource> inner)
        : inner_(std::move(inner))
    {
    }
    QHash<int, QByteArray> roleNames() const override { return inner_->roleNames(); }
    QList<ListRow> readPage(const ListPageRequest& request) override
    {
        entered = true;
        gate.acquire();
        if (failNext.exchange(false))
            throw std::runtime_error("disk I/O error");
        return inner_->readPage(request);
    }
    std::binary_semaphore gate { 0 };
    std::atomic<bool> entered { false };
    std::atomic<bool> failNext { false };

private:
    std::shared_ptr<ListSource> inner_;
};

class ListModelTest : public ::testing::Test {
protected:
    static std::shared_ptr<SqliteListSource> database(int rows)
    {
        const QString path = testsupport::home() + QStringLiteral("/list-%1.db").arg(rows);
        SqliteListSource::create(path, rows);
        return std::make_shared<SqliteListSource>(path);
    }
};

} // namespace

TEST_F(ListModelTest, PagesByKeyOverAHundredThousandRowsInABoundedWindow)
{
    auto source = database(100000);
    ListModel model(source, { 100, 500 });
    Checked checked(&model);

    model.start(ListModel::Start::Head);
    ASSERT_TRUE(settle(model));
    EXPECT_EQ(keys(model), range(1, 100));
    EXPECT_FALSE(model.hasOlder());

    for (int page = 0; page < 14; ++page) {
        ASSERT_TRUE(model.canFetchMore({}));
        model.fetchMore({});
        ASSERT_TRUE(settle(model));
        EXPECT_LE(model.rowCount(), 500);
    }
    EXPECT_EQ(keys(model), range(1001, 1500)) << "the window keeps the last 500 rows read";
    EXPECT_TRUE(model.hasOlder());

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.fetchOlder();
    ASSERT_TRUE(settle(model));
    model.fetchOlder();
    ASSERT_TRUE(settle(model));
    EXPECT_EQ(keys(model), range(801, 1300)) << "older pages come back in order, the far end is dropped";
    EXPECT_TRUE(model.hasNewer());
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 99);
    EXPECT_EQ(resets.size(), 0);

    model.fetchMore({});
    ASSERT_TRUE(settle(model));
    EXPECT_EQ(keys(model), range(901, 1400)) << "scrolling back down re-reads by key";
    EXPECT_EQ(model.data(model.index(0), SqliteListSource::BodyRole).toString(), QStringLiteral("Message 901"));
    EXPECT_EQ(model.data(model.index(0), ListModel::KeyRole).toLongLong(), 901);
    EXPECT_FALSE(source->readOn(std::this_thread::get_id())) << "the main thread never reads the database";
}

TEST_F(ListModelTest, FindsBothEndsOfAList)
{
    struct Case {
        ListModel::Start from;
        int rows;
        QList<qlonglong> firstPage;
        QList<qlonglong> whole;
    };
    const Case cases[] = {
        { ListModel::Start::Head, 250, range(1, 100), range(1, 250) },
        { ListModel::Start::Tail, 250, range(151, 250), range(1, 250) },
        { ListModel::Start::Head, 100, range(1, 100), range(1, 100) },
        { ListModel::Start::Tail, 0, {}, {} },
    };
    for (const Case& c : cases) {
        ListModel model(database(c.rows), { 100, 500 });
        Checked checked(&model);
        model.start(c.from);
        ASSERT_TRUE(settle(model));
        EXPECT_EQ(keys(model), c.firstPage) << c.rows;
        for (int i = 0; i < 5; ++i) {
            model.fetchMore({});
            model.fetchOlder();
            ASSERT_TRUE(settle(model));
        }
        EXPECT_EQ(keys(model), c.whole) << c.rows;
        EXPECT_FALSE(model.canFetchMore({}));
        EXPECT_FALSE(model.hasOlder());
        EXPECT_FALSE(model.hasNewer());
    }
}

TEST_F(ListModelTest, TheMainThreadRunsOnWhileAPageIsReadAndAFailedReadCanBeRetried)
{
    auto gated = std::make_shared<GatedSource>(database(300));
    auto model = std::make_unique<ListModel>(gated, ListModel::Options { 100, 500 });
    model->start(ListModel::Start::Head);
    ASSERT_TRUE(testsupport::runUntil([&] { return gated->entered.load(); }));
    bool mainRan = false;
    DispatchQueue::main().async([&] { mainRan = true; });
    EXPECT_TRUE(testsupport::runUntil([&] { return mainRan; }));
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(model->rowCount(), 0);

    gated->failNext = true;
    gated->gate.release();
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_TRUE(model->canFetchMore({})) << "a failed read leaves the end open";
    model->fetchMore({});
    gated->gate.release();
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(keys(*model), range(1, 100));

    // Asks for the next page and waits until the source holds its read.
    auto fetchHeld = [&] {
        gated->entered = false;
        model->fetchMore({});
        return testsupport::runUntil([&] { return gated->entered.load(); });
    };

    // A row the owner puts in while the next page is read is not shown twice.
    ASSERT_TRUE(fetchHeld());
    ListRow early;
    early.key = qlonglong(101);
    ASSERT_TRUE(model->insertRowAt(100, early));
    gated->gate.release();
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(keys(*model), range(1, 200));

    // A model that goes while its page is read neither waits nor gets the page.
    ASSERT_TRUE(fetchHeld());
    model.reset();
    gated->gate.release();
    testsupport::drainEvents();
}

TEST_F(ListModelTest, OwnerChangesReachOneRowEach)
{
    auto row = [](qlonglong key, const QString& text) {
        ListRow r;
        r.key = key;
        r.set(Qt::DisplayRole, text);
        return r;
    };
    ListModel model(nullptr);
    Checked checked(&model);
    model.resetRows({ row(1, "a"), row(2, "b"), row(3, "c") });
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    EXPECT_TRUE(model.insertRowAt(1, row(9, "x")));
    EXPECT_TRUE(model.replaceRowAt(3, row(3, "c2")));
    EXPECT_TRUE(model.removeRowAt(0));
    EXPECT_TRUE(model.appendIfAtEnd(row(4, "d")));
    EXPECT_TRUE(model.appendIfAtEnd(row(9, "x2"))) << "a row already shown is replaced, not added twice";
    EXPECT_FALSE(model.insertRowAt(7, row(5, "e")));
    EXPECT_FALSE(model.replaceRowAt(-1, row(5, "e")));
    EXPECT_FALSE(model.removeRowAt(4));

    EXPECT_EQ(keys(model), (QList<qlonglong> { 9, 2, 3, 4 }));
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("x2"));
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 3);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 3);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 3);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(model.rowOfKey(3), 2);
    EXPECT_EQ(model.rowOfKey(77), -1);
}

// An owner keeps the rows and pages older ones through a source: the anchor
// is taken from the top row on the main thread, the page is finished there
// before it goes in, and a page the owner turns down changes nothing and can
// be asked for again.
TEST_F(ListModelTest, AnOwnerPagesOlderRowsThroughItsSource)
{
    class OwnerSource : public ListSource {
    public:
        explicit OwnerSource(std::shared_ptr<ListSource> inner)
            : inner_(std::move(inner))
        {
        }
        QHash<int, QByteArray> roleNames() const override { return inner_->roleNames(); }
        QVariant anchorOf(const ListRow& edge, ListPageRequest::Direction) const override
        {
            anchorThread = std::this_thread::get_id();
            return edge.value(Qt::DisplayRole).toString().mid(1).toLongLong();
        }
        QList<ListRow> readPage(const ListPageRequest& request) override { return inner_->readPage(request); }
        bool finishPage(const ListPageRequest&, QList<ListRow>& rows) override
        {
            finishThread = std::this_thread::get_id();
            if (turnDown.exchange(false))
                return false;
            for (ListRow& row : rows)
                row.set(Qt::UserRole + 50, QStringLiteral("finished"));
            return true;
        }
        mutable std::thread::id anchorThread;
        std::thread::id finishThread;
        std::atomic<bool> turnDown { true };

    private:
        std::shared_ptr<ListSource> inner_;
    };
    auto rowsFrom = [](qlonglong first, qlonglong last) {
        QList<ListRow> out;
        for (qlonglong k = first; k <= last; ++k) {
            ListRow r;
            r.key = QStringLiteral("owner-%1").arg(k);
            r.set(Qt::DisplayRole, QStringLiteral("#%1").arg(k));
            out.append(r);
        }
        return out;
    };
    ListModel model(nullptr, { 100, 1000 });
    model.resetRows(rowsFrom(301, 400));
    auto source = std::make_shared<OwnerSource>(database(400));
    model.setSource(source);
    model.setHasOlder(true);
    QSignalSpy pages(&model, &ListModel::pageLoaded);

    model.fetchOlder();
    ASSERT_TRUE(settle(model));
    EXPECT_EQ(source->anchorThread, std::this_thread::get_id());
    EXPECT_EQ(source->finishThread, std::this_thread::get_id());
    EXPECT_EQ(model.rowCount(), 100) << "a page turned down changes nothing";
    EXPECT_EQ(pages.size(), 0);

    model.fetchOlder();
    ASSERT_TRUE(settle(model));
    ASSERT_EQ(model.rowCount(), 200);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.at(0).at(1).toInt(), 100);
    EXPECT_EQ(model.rowAt(0)->key.toLongLong(), 201) << "the page ends before the anchor the source took";
    EXPECT_EQ(model.rowAt(99)->key.toLongLong(), 300);
    EXPECT_EQ(model.rowAt(0)->value(Qt::UserRole + 50).toString(), QStringLiteral("finished"));
    EXPECT_EQ(model.rowAt(100)->key.toString(), QStringLiteral("owner-301"));
}

TEST_F(ListModelTest, TheDelegateMeasuresARowOncePerWidth)
{
    ListModel model(database(300), { 100, 500 });
    model.start(ListModel::Start::Head);
    ASSERT_TRUE(settle(model));
    TextRowDelegate delegate(ListModel::KeyRole, SqliteListSource::BodyRole, rowStyle());
    delegate.watch(&model);

    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 390, 60);
    auto measureAll = [&] {
        QList<int> heights;
        for (int row = 0; row < model.rowCount(); ++row)
            heights.append(delegate.sizeHint(option, model.index(row)).height());
        return heights;
    };
    const QList<int> wide = measureAll();
    EXPECT_EQ(delegate.measureCount(), 100);
    EXPECT_EQ(measureAll(), wide);
    EXPECT_EQ(delegate.measureCount(), 100) << "a second layout measures nothing";
    EXPECT_GT(wide.at(4), wide.at(0)) << "the long text of row 5 wraps";

    ListRow edited = *model.rowAt(0);
    edited.set(SqliteListSource::BodyRole, QStringLiteral("a much longer text ").repeated(20));
    model.replaceRowAt(0, edited);
    EXPECT_GT(delegate.sizeHint(option, model.index(0)).height(), wide.at(0));
    EXPECT_EQ(delegate.measureCount(), 101) << "only the edited row is measured again";

    option.rect.setWidth(200);
    measureAll();
    EXPECT_EQ(delegate.measureCount(), 201) << "a new width measures every row again";
}

TEST_F(ListModelTest, ScrollingToTheTopLoadsOlderRowsAndKeepsTheRowInView)
{
    ListModel model(database(100000), { 100, 500 });
    Checked checked(&model);
    QListView view;
    view.setObjectName(QStringLiteral("longList.list"));
    view.resize(390, 844);
    auto* delegate = new TextRowDelegate(ListModel::KeyRole, SqliteListSource::BodyRole, rowStyle(), &view);
    delegate->watch(&model);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.setFrameShape(QFrame::NoFrame);
    view.setLayoutMode(QListView::Batched);
    ListViewLoading::attach(&view, &model);
    view.show();

    model.start(ListModel::Start::Tail);
    ASSERT_TRUE(settle(model));
    view.doItemsLayout();
    view.scrollToBottom();
    testsupport::drainEvents();
    ASSERT_EQ(keys(model).constLast(), 100000);
    EXPECT_FALSE(testsupport::screenshot(&view, QStringLiteral("long-list")).isNull());

    // The reader scrolls up to the first loaded row.
    view.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(testsupport::runUntil([&] { return model.rowCount() == 200 && !model.isLoading(); }));
    testsupport::drainEvents();
    EXPECT_EQ(keys(model).constFirst(), 99801);
    const QModelIndex sameRow = model.index(model.rowOfKey(99901));
    EXPECT_EQ(view.visualRect(sameRow).top(), 0) << "the row read before stays at the top of the view";
}

TEST_F(ListModelTest, AShortWindowReadsOlderRowsUntilItFillsTheView)
{
    ListModel model(database(300), { 5, 500 });
    QListView view;
    view.resize(390, 844);
    auto* delegate = new TextRowDelegate(ListModel::KeyRole, SqliteListSource::BodyRole, rowStyle(), &view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    ListViewLoading::attach(&view, &model);
    view.show();

    model.start(ListModel::Start::Tail);
    ASSERT_TRUE(testsupport::runUntil([&] { return view.verticalScrollBar()->maximum() > 0 && !model.isLoading(); }));
    EXPECT_GT(model.rowCount(), 5);
    EXPECT_LT(model.rowCount(), 300) << "it stops once the view can scroll";
    EXPECT_EQ(keys(model).constLast(), 300);
}

// A source that queues its own reads (as a database's queue does) is never
// read on the model's worker; a page that comes back after the model started
// again is dropped, and the later one shows.
TEST_F(ListModelTest, ASourceThatQueuesItsOwnReadsIsNotReadOnTheWorker)
{
    class QueuedSource : public ListSource {
    public:
        explicit QueuedSource(std::shared_ptr<SqliteListSource> inner)
            : inner_(std::move(inner))
        {
        }
        QHash<int, QByteArray> roleNames() const override { return inner_->roleNames(); }
        QList<ListRow> readPage(const ListPageRequest&) override
        {
            ++workerReads;
            return {};
        }
        bool queuePage(const ListPageRequest& request, std::function<void(QList<ListRow>)> done) override
        {
            queued.append({ request, std::move(done) });
            return true;
        }
        // The oldest queued read, answered as its queue would answer it.
        void answer(int i) { queued.at(i).second(inner_->readPage(queued.at(i).first)); }

        QList<std::pair<ListPageRequest, std::function<void(QList<ListRow>)>>> queued;
        std::atomic<int> workerReads { 0 };

    private:
        std::shared_ptr<SqliteListSource> inner_;
    };
    auto source = std::make_shared<QueuedSource>(database(1000));
    ListModel model(source, { 100, 500 });
    Checked checked(&model);

    model.start(ListModel::Start::Head);
    ASSERT_EQ(source->queued.size(), 1);
    EXPECT_TRUE(model.isLoading());
    source->answer(0);
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(keys(model), range(1, 100));

    model.fetchMore({});
    model.start(ListModel::Start::Tail);
    ASSERT_EQ(source->queued.size(), 3);
    source->answer(1);
    EXPECT_TRUE(model.isLoading()) << "the page of the earlier start is dropped";
    EXPECT_EQ(model.rowCount(), 0);
    source->answer(2);
    EXPECT_EQ(keys(model), range(901, 1000));
    EXPECT_EQ(source->workerReads.load(), 0);
}

// The first roles live in the row itself and any further ones beside it: a
// role set again keeps one value wherever it is, and a copy keeps them all.
// A row holding no more values than it keeps in itself takes no block of its
// own, whether its roles are set once or again: a page makes a hundred rows.
TEST(ListRow, AFewValuesTakeNoBlockOfTheirOwn)
{
    QList<ListRow> rows(100);
    const size_t before = mallinfo2().uordblks;
    for (ListRow& row : rows) {
        row.key = 7;
        for (int role = 1; role <= ListRow::kValuesInRow; ++role)
            row.set(Qt::UserRole + role, role);
        row.set(Qt::UserRole + 1, 8);
    }
    EXPECT_EQ(mallinfo2().uordblks, before) << "bytes taken by 100 rows of " << ListRow::kValuesInRow << " values";
    EXPECT_EQ(rows.constLast().value(Qt::UserRole + 1).toInt(), 8);
}

TEST(ListRow, KeepsEveryRoleItIsGivenWhereverItLives)
{
    ListRow row;
    const int roles = ListRow::kValuesInRow + 2;
    for (int role = 1; role <= roles; ++role)
        row.set(Qt::UserRole + role, QStringLiteral("v%1").arg(role));
    row.set(Qt::UserRole + 1, QStringLiteral("first again"));
    row.set(Qt::UserRole + roles, QStringLiteral("last again"));
    EXPECT_EQ(row.valueCount(), roles);

    const ListRow copy = row;
    row.set(Qt::UserRole + 2, QStringLiteral("changed after the copy"));
    for (const ListRow* r : { static_cast<const ListRow*>(&row), &copy }) {
        EXPECT_EQ(r->value(Qt::UserRole + 1).toString(), QStringLiteral("first again"));
        EXPECT_EQ(r->value(Qt::UserRole + roles).toString(), QStringLiteral("last again"));
        for (int role = 3; role < roles; ++role)
            EXPECT_EQ(r->value(Qt::UserRole + role).toString(), QStringLiteral("v%1").arg(role)) << role;
        EXPECT_FALSE(r->value(Qt::UserRole + roles + 1).isValid()) << "a role never set";
    }
    EXPECT_EQ(row.value(Qt::UserRole + 2).toString(), QStringLiteral("changed after the copy"));
    EXPECT_EQ(copy.value(Qt::UserRole + 2).toString(), QStringLiteral("v2"));
}
