// The Messages tab's list at the machine's speed, each case against the same
// work done bare in the same run (counter "ratio" = system / baseline). The
// system side is the tab's list model over the recent-chats store with the
// list view at phone size, laid out and the rows in sight measured after each
// change (the next frame then draws them).
//   LoadRecentChats/1000  the stored recent chats read into a list, bound to
//                         the model and laid out; baseline: a bare SELECT of
//                         the same rows and columns from the same file, every
//                         column stepped over.                          target <= 3
//   OneNewMessage/1000    one message for a chat in the middle of the list
//                         (its row moves to the top) with the list bound,
//                         until its row is stored; the row is updated in a
//                         store batch, as for a received message, so that its
//                         write is queued when the batch ends, before the list
//                         is laid out (a row saved outside a batch is queued
//                         at the end of the main thread's turn, after the
//                         layout, to store a burst of saves once);
//                         baseline: a bare UPDATE of that row in a bare
//                         copy of the table (same columns and indexes,
//                         autocommit), and a bare list
//                         (a string model of as many rows in a list view
//                         of the same size) that moves a middle row to the
//                         top and is laid out the same way, as a shown list
//                         lays out again after a row moved.           target <= 2
//                         The UPDATE alone is reported beside it
//                         ("update_us", "ratio_to_update"), and, as the store
//                         writes off the main thread, the same UPDATE handed
//                         to a plain thread and waited for
//                         ("hop_baseline_us", "ratio_to_hop").
//   OneNewMessageAfterAPause/1000
//                         the same, each message 2 ms after the last one was
//                         stored, when the database's thread has gone to
//                         sleep; the same baseline.                     reported
//   PaintRowsInSight/1000 the rows in sight drawn into an image (a frame);
//                         baseline: the same rows drawn with plain painter
//                         calls (picture, time, title, preview, badge). reported
#include "BareRows.h"
#include "BareWorker.h"
#include "ImBenchStore.h"
#include "ImBenchSupport.h"
#include "contacts/AlarmRowState.h"
#include "contacts/AlarmsListModel.h"
#include "contacts/AlarmsTableViewCell.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/MyDataBase.h"
#include "os/Paths.h"
#include "ui/HostPalette.h"

#include <QDir>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace {
AlarmRowState::Sources fixedSources()
{
    AlarmRowState::Sources sources;
    sources.toneOpen = [](const QString&) { return true; };
    sources.friendByUid = [](const QString&) { return nullptr; };
    return sources;
}

// A list view at phone size, never shown.
void setUpView(QListView& view, QAbstractItemModel& model)
{
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.setGeometry(0, 0, 390, 700);
    QResizeEvent resized(view.size(), QSize());
    QCoreApplication::sendEvent(&view, &resized);
}

// The list laid out as a shown list would after the change, and the rows in
// sight measured (what the next frame will draw); the number of them.
int layOutInSight(QListView& view)
{
    view.doItemsLayout();
    int inSight = 0;
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    const QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QRect rect = view.visualRect(model.index(row, 0));
        if (rect.top() >= view.height())
            break;
        option.rect = rect;
        benchmark::DoNotOptimize(view.itemDelegate()->sizeHint(option, model.index(row, 0)));
        ++inSight;
    }
    return inSight;
}

// The bare list: titles in a plain model, a row moved as the tab's model
// moves it (and redrawn), each row as tall as the tab's.
class BareTitles : public QAbstractListModel {
public:
    explicit BareTitles(QStringList titles)
        : titles_(std::move(titles))
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(titles_.size()); }
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override
    {
        if (row < 0 || row >= titles_.size() || column != 0 || parent.isValid())
            return {};
        return createIndex(row, column);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole && index.row() < titles_.size() ? titles_.at(index.row()) : QVariant();
    }
    void moveToTop(int from)
    {
        beginMoveRows({}, from, from, {}, 0);
        titles_.move(from, 0);
        endMoveRows();
        emit dataChanged(index(0), index(0));
    }

private:
    QStringList titles_;
};

class BareRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return { option.rect.width(), AlarmRowState::kRowHeight };
    }
};

// The tab's list, at phone size and never shown; paint() draws the rows in sight.
struct BenchList {
    BenchList()
    {
        view.setItemDelegate(new AlarmsTableViewCell(fixedSources(), {}, &view));
        setUpView(view, model);
    }
    void layOut() { inSight = layOutInSight(view); }
    // The rows in sight drawn into an image.
    void paint()
    {
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    AlarmsListModel model;
    QListView view;
    int inSight = 0;
};

QString uidOf(int i)
{
    return QString::number(500000 + i);
}

// The columns and order the provider reads the recent chats in.
const char* const kBareSelect
    = "SELECT alarmType, dataId, title, alarm_content, date, flag_num, extra_string1, is_always_top, is_at_me "
      "FROM alarms_history WHERE _acount_uid = ? ORDER BY (CASE WHEN date IS NULL THEN "
      "CAST(strftime('%s', _update_time, 'utc') AS INTEGER) ELSE date END) ASC";

// A prepared statement on a bare connection; the owner bound as its first value.
struct BareStatement {
    BareStatement(const QString& file, const char* sql, int flags)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, owner.constData(), int(owner.size()), SQLITE_STATIC);
    }
    ~BareStatement()
    {
        sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }
    // Steps over every row and column; the number of rows.
    int readAll()
    {
        const int rows = benchbare::stepEveryColumn(statement);
        sqlite3_reset(statement);
        return rows;
    }
    const QByteArray owner = imbench::kStoreUser.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
};

QString storeFile()
{
    return QDir(Paths::documents()).filePath(QString::fromLatin1(MyDataBase::DB_FILE_NAME));
}

void fillRecentChats(AlarmsProvider& provider, int rows)
{
    for (int i = 0; i < rows; ++i)
        provider.addSingleChatMessageAlarm(uidOf(i), QStringLiteral("Friend %1").arg(i), imbench::messageText(i), 1,
            QDateTime::fromSecsSinceEpoch(1'700'000'000 + i), AlarmDto::FriendChat);
    MyDataBase::waitForWrites();
}
} // namespace

static void LoadRecentChats(benchmark::State& state)
{
    imbench::Store store;
    const int rows = int(state.range(0));
    {
        AlarmsProvider filler;
        fillRecentChats(filler, rows);
    }
    AlarmsProvider provider;
    BenchList list;
    BareStatement bare(storeFile(), kBareSelect, SQLITE_OPEN_READONLY);
    if (bare.readAll() != rows)
        state.SkipWithError("the bare read does not find every stored chat");
    auto shown = std::make_unique<AlarmsProvider::List>();
    imbench::compare(
        state, [&] { bare.readAll(); },
        [&] {
            provider.loadAlarmHistory(shown.get());
            list.model.setList(shown.get());
            list.layOut();
        },
        [&] {
            list.model.setList(nullptr);
            shown = std::make_unique<AlarmsProvider::List>();
        });
    list.model.setList(nullptr);
    state.counters["rows_in_sight"] = list.inSight;
    if (shown->count() != rows)
        state.SkipWithError("the provider did not read every stored chat");
}
BENCHMARK(LoadRecentChats)->Arg(1000)->Unit(benchmark::kMillisecond);

static void oneNewMessage(benchmark::State& state, std::chrono::microseconds pause)
{
    imbench::Store store;
    const int rows = int(state.range(0));
    AlarmsProvider shown;
    fillRecentChats(shown, rows);
    BenchList list;
    list.model.setList(&shown.getAlarmsData());
    list.layOut();
    // Bare copies of the stored table, its indexes included, each in a file
    // of its own: one for the UPDATE on this thread, one for the hand-off.
    const auto bareCopy = [](const QString& name) {
        const QString file = QDir(Paths::documents()).filePath(name);
        QFile::remove(file);
        BareStatement copy(storeFile(), "SELECT 1", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        const QByteArray attach = QStringLiteral("ATTACH '%1' AS bare").arg(file).toUtf8();
        sqlite3_exec(copy.db, attach.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(copy.db,
            "CREATE TABLE bare.alarms_history AS SELECT * FROM main.alarms_history;"
            "CREATE INDEX bare.idx_alarms_query ON alarms_history(_acount_uid, _update_time2025);"
            "CREATE INDEX bare.idx_alarms_row ON alarms_history(_acount_uid, alarmType, dataId);",
            nullptr, nullptr, nullptr);
        return file;
    };
    const char* const update = "UPDATE alarms_history SET title = ?2, alarm_content = ?3, date = ?4, flag_num = ?5, "
                               "extra_string1 = NULL, is_always_top = NULL, is_at_me = NULL, _update_time2025 = ?4, "
                               "_update_time = datetime('now', 'localtime') "
                               "WHERE _acount_uid = ?1 AND alarmType = ?6 AND dataId = ?7";
    BareStatement bare(bareCopy(QStringLiteral("bare_alarms.db")), update, SQLITE_OPEN_READWRITE);
    BareStatement handedOver(bareCopy(QStringLiteral("bare_alarms_handed.db")), update, SQLITE_OPEN_READWRITE);
    int n = 0;
    const auto uid = [&] { return uidOf((rows / 2 + n * 7) % rows); };
    const auto bareUpdateOf = [&](BareStatement& on) {
        const QByteArray id = uid().toUtf8();
        const QByteArray text = imbench::messageText(n).toUtf8();
        sqlite3_bind_text(on.statement, 2, "Friend", -1, SQLITE_STATIC);
        sqlite3_bind_text(on.statement, 3, text.constData(), int(text.size()), SQLITE_STATIC);
        sqlite3_bind_int64(on.statement, 4, 1'800'000'000 + n);
        sqlite3_bind_text(on.statement, 5, "1", -1, SQLITE_STATIC);
        sqlite3_bind_text(on.statement, 6, "4", -1, SQLITE_STATIC);
        sqlite3_bind_text(on.statement, 7, id.constData(), int(id.size()), SQLITE_STATIC);
        sqlite3_step(on.statement);
        sqlite3_reset(on.statement);
        return sqlite3_changes(on.db);
    };
    const auto bareUpdate = [&] { return bareUpdateOf(bare); };
    const auto handedUpdate = [&] { return bareUpdateOf(handedOver); };
    if (bareUpdate() != 1)
        state.SkipWithError("the bare update does not find the chat's row");
    // The bare list: the same titles, its middle row moved to the top each time.
    QStringList titles;
    for (int i = rows - 1; i >= 0; --i)
        titles << QStringLiteral("Friend %1").arg(i);
    BareTitles bareModel(titles);
    QListView bareView;
    bareView.setItemDelegate(new BareRowDelegate(&bareView));
    setUpView(bareView, bareModel);
    layOutInSight(bareView);
    double updateSeconds = 0;
    const auto bareStep = [&] {
        const auto start = std::chrono::steady_clock::now();
        bareUpdate();
        updateSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bareModel.moveToTop(rows / 2);
        layOutInSight(bareView);
    };
    benchbase::BareWorker worker;
    double hopSeconds = 0;
    imbench::compare(
        state, bareStep,
        [&] {
            // Each time another chat from the middle of the list, until stored;
            // in a store batch, as a received message's row is updated.
            {
                MessagesProvider::StoreBatch batch;
                shown.updateSingleChatMessageAlarm(uid(), QStringLiteral("Friend"), imbench::messageText(n), 1,
                    QDateTime::fromSecsSinceEpoch(1'800'000'000 + n), AlarmDto::FriendChat);
            }
            list.layOut();
            MyDataBase::waitForWrites();
        },
        [&] {
            ++n;
            QCoreApplication::processEvents();
            if (pause.count() > 0)
                std::this_thread::sleep_for(pause);
        });
    list.model.setList(nullptr);
    if (state.iterations() > 0 && updateSeconds > 0) {
        const double updateUs = updateSeconds / double(state.iterations()) * 1e6;
        state.counters["update_us"] = updateUs;
        state.counters["ratio_to_update"] = state.counters["system_us"] / updateUs;
    }
    // The hand-off after the comparison, so that its thread's wake-ups do not
    // sit between the two sides; the same steps around it as the system side.
    const qint64 handOffs = state.iterations();
    for (qint64 i = 0; i < handOffs; ++i) {
        ++n;
        QCoreApplication::processEvents();
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
        bareUpdate();
        const auto start = std::chrono::steady_clock::now();
        worker.runAndWait([&] { benchmark::DoNotOptimize(handedUpdate()); });
        hopSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (handOffs > 0 && hopSeconds > 0) {
        const double hopUs = hopSeconds / double(handOffs) * 1e6;
        state.counters["hop_baseline_us"] = hopUs;
        state.counters["ratio_to_hop"] = state.counters["system_us"] / hopUs;
    }
}
static void OneNewMessage(benchmark::State& state)
{
    oneNewMessage(state, std::chrono::microseconds(0));
}
BENCHMARK(OneNewMessage)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void OneNewMessageAfterAPause(benchmark::State& state)
{
    oneNewMessage(state, std::chrono::milliseconds(2));
}
BENCHMARK(OneNewMessageAfterAPause)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The rows in sight of 1,000 drawn, for reference (a frame's work, not a
// message's).
static void PaintRowsInSight(benchmark::State& state)
{
    imbench::Store store;
    AlarmsProvider provider;
    fillRecentChats(provider, int(state.range(0)));
    BenchList list;
    list.model.setList(&provider.getAlarmsData());
    list.layOut();
    // Bare: the same rows drawn with plain painter calls into an image of the
    // same size, each its background, a rounded picture, the time, the title,
    // the preview and a badge.
    QImage picture(48, 48, QImage::Format_ARGB32_Premultiplied);
    picture.fill(hostpalette::grey60);
    const auto barePaint = [&] {
        QImage image(list.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QFont small;
        small.setPixelSize(12);
        QFont title;
        title.setPixelSize(17);
        QFont preview;
        preview.setPixelSize(13);
        for (int row = 0; row < list.inSight; ++row) {
            const AlarmsProvider::Row entry = provider.getAlarmsData().get(row);
            const QRect r = list.view.visualRect(list.model.index(row));
            p.fillRect(r, hostpalette::white);
            QPainterPath round;
            round.addRoundedRect(QRectF(r.left() + 16, r.top() + 12, 48, 48), 6, 6);
            p.save();
            p.setClipPath(round);
            p.drawImage(QPoint(r.left() + 16, r.top() + 12), picture);
            p.restore();
            p.setFont(small);
            p.setPen(hostpalette::grey70);
            p.drawText(QRect(r.right() - 80, r.top() + 14, 68, 20), Qt::AlignRight | Qt::AlignVCenter,
                entry->date().toString(QStringLiteral("HH:mm")));
            p.setFont(title);
            p.setPen(hostpalette::grey7);
            p.drawText(QRect(r.left() + 76, r.top() + 11, 200, 26), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(title).elidedText(entry->title(), Qt::ElideRight, 200));
            p.setFont(preview);
            p.setPen(hostpalette::grey55);
            p.drawText(QRect(r.left() + 76, r.top() + 42, r.width() - 88, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(preview).elidedText(entry->alarmContent(), Qt::ElideRight, r.width() - 88));
            p.setPen(Qt::NoPen);
            p.setBrush(hostpalette::badgeRed);
            p.drawEllipse(QRectF(r.left() + 54, r.top() + 6, 18, 18));
            p.setFont(small);
            p.setPen(hostpalette::white);
            p.drawText(QRectF(r.left() + 54, r.top() + 6, 18, 18), Qt::AlignCenter, entry->flagNum());
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    };
    imbench::compare(state, barePaint, [&] { list.paint(); });
    state.counters["rows_in_sight"] = list.inSight;
    list.model.setList(nullptr);
}
BENCHMARK(PaintRowsInSight)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
