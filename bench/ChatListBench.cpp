// The chat list at the machine's speed, each case against a bare baseline in
// the same run (counter "ratio" = system / baseline):
//   OpenChatLastPage/100000  the newest page of a chat of 100,000 stored
//                            messages read through the provider and laid out
//                            (every bubble measured); baseline: a bare SQL
//                            read of the same rows.                         target <= 3
//   OlderPageLaidOut/100000  the 100 messages before the oldest shown, read
//                            and laid out; baseline: the same rowid range.   target <= 3
//   OpenChatLastPageCold/100000, OlderPageLaidOutCold/100000
//                            the same with no text shaped before (a chat
//                            opened for the first time since start).    reported
//   LayoutMixedRows/N        N rows of mixed text and emoji laid out with an
//                            empty size cache; baseline: one bare font
//                            measure per row.                               time at 10,000 about 10x that at 1,000
#include "ImBenchStore.h"
#include "ImBenchSupport.h"
#include "chat/MessagesLayout.h"
#include "chat/MessageRows.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <sqlite3.h>

namespace {
const QString kMe = imbench::kStoreUser;
const char* const kRange = "SELECT senderId, senderDisplayName, date, text, finger_print_of_protocal, msgType, "
                           "quote_fp, quote_sender_uid, quote_sender_nick, quote_status, quote_content, quote_type "
                           "FROM chat_msg WHERE _id < ? ORDER BY _id DESC LIMIT 100";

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
    auto m = CVXMessage::prepareChatMessageData_incoming(mixedText(n), peer,
                                                         QDateTime::fromSecsSinceEpoch(1'700'000'000 + n), 0, peer);
    m->fingerPrintOfProtocal = QStringLiteral("fp-%1-%2").arg(peer).arg(n);
    return m;
}

void fillChat(const QString& peer, int rows, imbench::BareChatTable& bare)
{
    auto database = MyDataBase::sharedInstance();
    MyDataBase::inTransaction([&](SqliteConnection& db, bool&) {
        for (int i = 0; i < rows; ++i)
            database->chatHistoryTable().insertHistory(db, kMe, peer, message(peer, i).get());
    });
    bare.exec("BEGIN");
    for (int i = 0; i < rows; ++i)
        bare.insert(kMe, peer, i);
    bare.exec("COMMIT");
}

// Every row measured and sized as the list does when it shows them.
double layOut(MessagesFlowLayout& layout, const QList<CVXMessage::Ptr>& rows, int from, int count)
{
    MessageRowContext chat;
    chat.senderId = kMe;
    double height = 0;
    for (int i = from; i < from + count && i < rows.size(); ++i) {
        const CVXMessage& m = *rows.at(i);
        MessageRowMetrics metrics;
        metrics.cellTopLabelHeight = MessageRows::timeLabelHeight(m);
        metrics.cellBottomLabelHeight = MessageRows::statusHeight(m, chat);
        height += layout.sizeForItem(layout.attributesFor(m, kMe, metrics)).height();
    }
    return height;
}

void readRange(sqlite3_stmt* range, qint64 below)
{
    sqlite3_bind_int64(range, 1, below);
    while (sqlite3_step(range) == SQLITE_ROW)
        for (int c = 0; c < 12; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(range, c));
    sqlite3_reset(range);
}
} // namespace

// A chat of state.range(0) stored messages in both stores; times the system
// step against a bare read of the 100 rows below rowid `below`.
static void comparePage(benchmark::State& state, const char* name, int below,
                        const std::function<void(Store&, const QString&, MessagesFlowLayout&)>& system,
                        const std::function<void(Store&, const QString&)>& setup)
{
    Store store;
    const int rows = int(state.range(0));
    const QString peer = QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(rows);
    imbench::BareChatTable bare(QStringLiteral("bare-%1.db").arg(QLatin1String(name)));
    fillChat(peer, rows, bare);
    sqlite3_stmt* range = nullptr;
    sqlite3_prepare_v2(bare.db(), kRange, -1, &range, nullptr);
    MessagesFlowLayout layout;
    imbench::compare(
        state, [&] { readRange(range, rows + below); }, [&] { system(store, peer, layout); },
        [&] {
            setup(store, peer);
            layout.bubbleSizeCalculator().prepareForResettingLayout();
        });
    sqlite3_finalize(range);
}

// A cold run also forgets every shaped text, as a chat opened for the first
// time since start finds it.
static void openLastPage(benchmark::State& state, const char* name, bool cold)
{
    comparePage(
        state, name, 1,
        [](Store& store, const QString& peer, MessagesFlowLayout& layout) {
            const auto list = store.provider->getMessages(peer);
            benchmark::DoNotOptimize(layOut(layout, list->getDataList(), 0, int(list->count())));
        },
        [cold](Store& store, const QString& peer) {
            store.provider->clearMessages(peer);
            if (cold)
                MessagesBubblesSizeCalculator::forgetShapedText();
        });
}

static void olderPage(benchmark::State& state, const char* name, bool cold)
{
    comparePage(
        state, name, -100 + 1,
        [](Store& store, const QString& peer, MessagesFlowLayout& layout) {
            const auto list = store.provider->loadMoreMessages(peer, {}, true, {});
            benchmark::DoNotOptimize(layOut(layout, list->getDataList(), 0, 100));
        },
        [cold](Store& store, const QString& peer) {
            store.provider->clearMessages(peer);
            store.provider->getMessages(peer);
            if (cold)
                MessagesBubblesSizeCalculator::forgetShapedText();
        });
}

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
    QList<CVXMessage::Ptr> rows;
    for (int i = 0; i < count; ++i)
        rows << message(QStringLiteral("layout"), i);
    MessagesFlowLayout layout;
    QFont font;
    font.setPixelSize(15);
    const QFontMetricsF metrics(font);
    imbench::compare(
        state,
        [&] {
            for (const CVXMessage::Ptr& m : std::as_const(rows))
                benchmark::DoNotOptimize(metrics.boundingRect(QRectF(0, 0, 240, 1e6), Qt::TextWrapAnywhere, m->text));
        },
        [&] { benchmark::DoNotOptimize(layOut(layout, rows, 0, count)); },
        [&] {
            layout.bubbleSizeCalculator().prepareForResettingLayout();
            MessagesBubblesSizeCalculator::forgetShapedText();
        });
    state.counters["rows"] = count;
}
BENCHMARK(LayoutMixedRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
