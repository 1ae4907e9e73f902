// The chat list at the machine's speed, each case against a bare baseline in
// the same run (counter "ratio" = system / baseline). The system side is the
// chat screen itself (a conversation screen at phone size, not shown, so
// nothing is painted): the provider's read, the list model, the layout of
// every row and the measuring of the rows in sight.
//   OpenChatLastPage/100000  the newest page of a chat of 100,000 stored
//                            messages read, bound and shown at the bottom,
//                            as a chat screen opens it (its list bound at
//                            once, the page read there while the database
//                            queue is idle, else read on the queue and shown
//                            when it comes), timed until it shows
//                            (read_at_once: the share read at once);
//                            baseline: a bare SQL read of the same rows
//                            (the same table of the same database file, the
//                            chat's 100 rows by owner, peer and row id, every
//                            column stepped over as text).                 target <= 3
//   OlderPageLaidOut/100000  the 100 messages before the oldest shown, read
//                            (at once while the database queue is idle, else
//                            on the queue) and laid out above the reader,
//                            who stays in place, timed until the page shows;
//                            baseline: the same bare read of them.        target <= 3
//   ModelPage/100000         the same 100 older messages as a page of the
//                            chat's list model, through the chat's own
//                            source, with no view over the model (what the
//                            model and the source cost, without laying the
//                            rows out); baseline: the same bare read.  target <= 3
//   OpenChatLastPageCold/100000, OlderPageLaidOutCold/100000
//                            the same with no text shaped before (a chat
//                            opened for the first time since start).    reported
//   DrawMixedTexts/100       the texts of 100 rows of mixed text and emoji
//                            drawn at a bubble's width, as the rows in sight
//                            are at every paint; baseline: the font engine
//                            laying out and drawing the same texts bare. reported
//   LayoutMixedRows/N        N rows of mixed text and emoji laid out and
//                            shown at the bottom with empty size caches;
//                            baseline: one bare font measure of each row the
//                            screen measures (the rows in sight).  time at 10,000 about 10x that at 1,000
// The page cases also report the bare read handed to a plain thread and
// waited for (hop_baseline_us, ratio_to_hop): a page read behind queued work
// is read on the database queue, and the two wakes that costs are a floor of
// its own (in these cases the queue is idle: read_at_once is 1).
#include "BareWorker.h"
#include "ImBenchStore.h"
#include "ImBenchSupport.h"
#include "chat/ChatHistorySource.h"
#include "chat/ChatRootViewController.h"
#include "chat/MessageRows.h"
#include "chat/MessagesLayout.h"
#include "chat/WrappedText.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "os/Paths.h"
#include "ui/ListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <chrono>
#include <sqlite3.h>

namespace {
const QString kMe = imbench::kStoreUser;
const char* const kRange = "SELECT senderId, senderDisplayName, date, text, finger_print_of_protocal, msgType, "
                           "quote_fp, quote_sender_uid, quote_sender_nick, quote_status, quote_content, quote_type "
                           "FROM chat_msg WHERE _acount_uid = ? AND _uid = ? AND _id < ? ORDER BY _id DESC LIMIT 100";

using imbench::Store;

QString mixedText(int n)
{
    static const QString pieces[] = { QStringLiteral("see you at the station 😀"), QStringLiteral("好的，明天见🎉"),
        QStringLiteral("[/smile] ok"),
        QStringLiteral("a longer line of plain words that wraps over two or three "
                       "lines of the bubble 👍👍") };
    return pieces[n % 4] + QString::number(n);
}

CVXMessage::Ptr message(const QString& peer, int n)
{
    auto m = CVXMessage::prepareChatMessageData_incoming(
        mixedText(n), peer, QDateTime::fromSecsSinceEpoch(1'700'000'000 + n), 0, peer);
    m->fingerPrintOfProtocal = QStringLiteral("fp-%1-%2").arg(peer).arg(n);
    return m;
}

void fillChat(const QString& peer, int rows)
{
    auto database = MyDataBase::sharedInstance();
    MyDataBase::inTransaction([&](SqliteConnection& db, bool&) {
        for (int i = 0; i < rows; ++i)
            database->chatHistoryTable().insertHistory(db, kMe, peer, message(peer, i).get());
    });
    MyDataBase::waitForWrites();
}

// The conversation screen over one chat, at phone size and never shown.
class BenchChat : public ChatRootViewController {
public:
    explicit BenchChat(const QString& peer)
    {
        view()->resize(390, 800);
        // A hidden view is given its size by hand.
        QListView* list = collectionView();
        list->setAttribute(Qt::WA_DontShowOnScreen);
        list->setGeometry(0, 0, 390, 700);
        QResizeEvent resized(list->size(), QSize());
        QCoreApplication::sendEvent(list, &resized);
        setSenderId(kMe);
        chat_.chatType = 0;
        chat_.toId = peer;
    }
    using ChatRootViewController::bindMessages;
    using ChatRootViewController::unbindMessages;

    // A screen opened afresh: no list, row or size measured or kept.
    void forgetSizes()
    {
        bindMessages(nullptr, nullptr);
        messagesModel()->resetRows({});
        flowLayout().bubbleSizeCalculator().prepareForResettingLayout();
        cellDelegate()->forgetAll();
    }
    void open(const std::shared_ptr<MessagesProvider>& provider)
    {
        bindMessages(provider->openMessages(toId()), provider);
        ++opened_;
        if (provider->newestPageComing(toId())) {
            // Shown by the screen when its read on the database queue comes.
            imbench::wait([&] { return !provider->newestPageComing(toId()); }, 5000, 50);
            return;
        }
        // Read at once (the queue was idle): laid out at the bottom, as the
        // screen does when it shows.
        ++readAtOnce_;
        scrollToBottomAnimated(false);
    }
    int opened() const { return opened_; }
    // The share of opens whose page was read at once.
    double readAtOnce() const { return opened_ > 0 ? double(readAtOnce_) / opened_ : 0; }
    // The page above, as the reader scrolling to the top asks for it.
    void readOlderPage()
    {
        onLoadMoreHistory();
        // Asleep until the page's events come, as the program's own loop is:
        // a wait that spins would count its spinning as the page's work.
        imbench::wait([this] { return !isRefreshing(); }, 5000, 50);
    }

private:
    int opened_ = 0;
    int readAtOnce_ = 0;
};

int readRange(sqlite3_stmt* range, qint64 below)
{
    sqlite3_bind_int64(range, 3, below);
    int read = 0;
    while (sqlite3_step(range) == SQLITE_ROW) {
        ++read;
        for (int c = 0; c < 12; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(range, c));
    }
    sqlite3_reset(range);
    return read;
}
} // namespace

// A chat of state.range(0) stored messages in the store; times the system
// step against a bare read of the 100 rows below rowid `below`.
static void comparePage(benchmark::State& state, const char* name, int below,
    const std::function<void(Store&, BenchChat&)>& system, const std::function<void(Store&, BenchChat&)>& setup)
{
    Store store;
    const int rows = int(state.range(0));
    const QString peer = QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(rows);
    fillChat(peer, rows);
    // A second, read-only connection to the store's own file: the bare read
    // goes past the store's statements, rows and conversions.
    sqlite3* bare = nullptr;
    const QByteArray file = QDir(Paths::documents()).filePath(QString::fromLatin1(MyDataBase::DB_FILE_NAME)).toUtf8();
    sqlite3_open_v2(file.constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* range = nullptr;
    sqlite3_prepare_v2(bare, kRange, -1, &range, nullptr);
    const QByteArray owner = kMe.toUtf8();
    const QByteArray chatId = peer.toUtf8();
    sqlite3_bind_text(range, 1, owner.constData(), int(owner.size()), SQLITE_STATIC);
    sqlite3_bind_text(range, 2, chatId.constData(), int(chatId.size()), SQLITE_STATIC);
    // Row ids of the chat start after those an earlier case left behind.
    qint64 firstId = 1;
    sqlite3_stmt* first = nullptr;
    sqlite3_prepare_v2(bare, "SELECT MIN(_id) FROM chat_msg WHERE _acount_uid = ? AND _uid = ?", -1, &first, nullptr);
    sqlite3_bind_text(first, 1, owner.constData(), int(owner.size()), SQLITE_STATIC);
    sqlite3_bind_text(first, 2, chatId.constData(), int(chatId.size()), SQLITE_STATIC);
    if (sqlite3_step(first) == SQLITE_ROW)
        firstId = sqlite3_column_int64(first, 0);
    sqlite3_finalize(first);
    const qint64 pageEnd = firstId - 1 + rows + below;
    if (readRange(range, pageEnd) != 100)
        state.SkipWithError("the bare read does not find the page's rows");
    {
        BenchChat chat(peer);
        int measured = 0;
        benchbase::BareWorker worker;
        double handedSeconds = 0;
        imbench::compare(
            state, [&] { readRange(range, pageEnd); },
            [&] {
                const int before = chat.cellDelegate()->measureCount();
                system(store, chat);
                measured += chat.cellDelegate()->measureCount() - before;
            },
            [&] {
                setup(store, chat);
                const auto start = std::chrono::steady_clock::now();
                worker.runAndWait([&] { readRange(range, pageEnd); });
                handedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
        state.counters["measured_rows"] = measured / double(state.iterations());
        if (chat.opened() > 0)
            state.counters["read_at_once"] = chat.readAtOnce();
        const double handedUs = handedSeconds / double(state.iterations()) * 1e6;
        state.counters["hop_baseline_us"] = handedUs;
        state.counters["ratio_to_hop"] = handedUs > 0 ? state.counters["system_us"] / handedUs : 0;
    }
    sqlite3_finalize(range);
    sqlite3_close(bare);
}

// A cold run also forgets every shaped text, as a chat opened for the first
// time since start finds it.
static void openLastPage(benchmark::State& state, const char* name, bool cold)
{
    comparePage(
        state, name, 1, [&](Store& store, BenchChat& chat) { chat.open(store.provider); },
        [cold](Store& store, BenchChat& chat) {
            chat.unbindMessages();
            store.provider->clearMessages(chat.toId());
            chat.forgetSizes();
            if (cold)
                MessagesBubblesSizeCalculator::forgetShapedText();
        });
}

// The reader is near the top of the newest page (not yet close enough to
// ask for the page above by scrolling).
static void olderPage(benchmark::State& state, const char* name, bool cold)
{
    comparePage(
        state, name, -100 + 1, [&](Store&, BenchChat& chat) { chat.readOlderPage(); },
        [cold](Store& store, BenchChat& chat) {
            chat.unbindMessages();
            store.provider->clearMessages(chat.toId());
            chat.forgetSizes();
            chat.open(store.provider);
            chat.collectionView()->verticalScrollBar()->setValue(int(HistoryPaging::kTriggerOffset) + 50);
            if (cold)
                MessagesBubblesSizeCalculator::forgetShapedText();
        });
}

// The chat's newest page in a list model of its own over the chat's source,
// as the screen binds it; each run asks for the page above it.
static void ModelPage(benchmark::State& state)
{
    ListModel model(nullptr);
    int shown = 0;
    comparePage(
        state, "model", -100 + 1,
        [&](Store&, BenchChat&) {
            model.setHasOlder(true);
            model.fetchOlder();
            imbench::wait([&] { return !model.isLoading(); }, 5000, 50);
            shown = model.rowCount();
        },
        [&](Store& store, BenchChat& chat) {
            store.provider->clearMessages(chat.toId());
            const MessagesProvider::ListPtr list = store.provider->openMessages(chat.toId());
            imbench::wait([&] { return !store.provider->newestPageComing(chat.toId()); }, 5000, 50);
            QList<ListRow> rows;
            for (const CVXMessage::Ptr& m : list->getDataList())
                rows.append(ChatHistorySource::rowOf(m));
            model.setSource(
                std::make_shared<ChatHistorySource>(store.provider, chat.toId(), ChatHistorySource::Screen {}));
            model.resetRows(rows);
        });
    // The newest page and the one above it.
    state.counters["model_rows"] = shown;
}
BENCHMARK(ModelPage)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void OpenChatLastPage(benchmark::State& state)
{
    openLastPage(state, "open", false);
}
BENCHMARK(OpenChatLastPage)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void OpenChatLastPageCold(benchmark::State& state)
{
    openLastPage(state, "open-cold", true);
}
BENCHMARK(OpenChatLastPageCold)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void OlderPageLaidOut(benchmark::State& state)
{
    olderPage(state, "older", false);
}
BENCHMARK(OlderPageLaidOut)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void OlderPageLaidOutCold(benchmark::State& state)
{
    olderPage(state, "older-cold", true);
}
BENCHMARK(OlderPageLaidOutCold)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void LayoutMixedRows(benchmark::State& state)
{
    const int count = int(state.range(0));
    QList<CVXMessage::Ptr> messages;
    for (int i = 0; i < count; ++i)
        messages << message(QStringLiteral("layout"), i);
    auto list = std::make_shared<MessagesProvider::List>();
    for (const CVXMessage::Ptr& m : std::as_const(messages))
        list->add(m, false);
    auto provider = std::make_shared<MessagesProvider>();
    BenchChat chat(QStringLiteral("layout"));
    const auto forget = [&] {
        chat.unbindMessages();
        chat.forgetSizes();
        MessagesBubblesSizeCalculator::forgetShapedText();
    };
    // The rows the screen measures (those in sight at the bottom), found by
    // one untimed run: the baseline measures the same rows bare.
    const int before = chat.cellDelegate()->measureCount();
    chat.bindMessages(list, provider);
    chat.scrollToBottomAnimated(false);
    const int measured = std::min(count, chat.cellDelegate()->measureCount() - before);
    forget();
    QFont font;
    font.setPixelSize(15);
    imbench::compare(
        state,
        [&] {
            // A fresh metrics object each time: no shaped text is kept.
            const QFontMetricsF metrics(font);
            for (int i = count - measured; i < count; ++i)
                benchmark::DoNotOptimize(
                    metrics.boundingRect(QRectF(0, 0, 240, 1e6), Qt::TextWrapAnywhere, messages.at(i)->text));
        },
        [&] {
            chat.bindMessages(list, provider);
            chat.scrollToBottomAnimated(false);
        },
        forget);
    state.counters["rows"] = count;
    state.counters["measured_rows"] = measured;
    state.counters["system_us_per_row"] = state.counters["system_us"] / count;
}
BENCHMARK(LayoutMixedRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

static void DrawMixedTexts(benchmark::State& state)
{
    QList<QString> texts;
    for (int i = 0; i < int(state.range(0)); ++i)
        texts << mixedText(i);
    QFont font;
    font.setPixelSize(15);
    const double width = 240;
    QImage canvas(int(width) + 8, 120, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setPen(Qt::black);
    imbench::compare(
        state,
        [&] {
            for (const QString& text : std::as_const(texts)) {
                QTextLayout layout(text, font);
                QTextOption option(Qt::AlignLeft | Qt::AlignTop);
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                layout.setTextOption(option);
                layout.beginLayout();
                double y = 0;
                for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                    line.setLineWidth(width);
                    line.setPosition(QPointF(0, y));
                    y += line.height();
                }
                layout.endLayout();
                layout.draw(&painter, QPointF(4, 4));
            }
        },
        [&] {
            for (const QString& text : std::as_const(texts))
                WrappedText::forDrawing(font, text, width).draw(painter, QPointF(4, 4));
        });
    state.counters["texts"] = double(texts.size());
}
BENCHMARK(DrawMixedTexts)->Arg(100)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
