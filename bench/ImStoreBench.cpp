// The message store at the machine's speed, each case against a bare SQLite
// baseline in the same run (counter "ratio" = system / baseline):
//   StoreBatch/1000       a pulled batch of 1,000 incoming messages, listed and
//                         stored; baseline: the same rows in one transaction.   target <= 3
//   StoreOneAtATime       one incoming message listed and stored (waited for);
//                         baseline: one autocommit insert.                     target <= 3
//   PageOfOlder/N         the 100 messages before the oldest shown, through the
//                         provider; baseline: a rowid range read.              target <= 3, same at every N
//   MemoryPerChat         resident memory after 10,000 messages in one chat
//                         less that after 1,000 (counter "growth_MB").         target <= 5
#include "ImBenchStore.h"
#include "ImBenchSupport.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/CVXMessage.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"

#include <QCoreApplication>
#include <sqlite3.h>

namespace {
const QString kMe = imbench::kStoreUser;

// A logged-in user and a message provider over the real message database.
using imbench::Store;

int nextMessage = 0;

CVXMessage::Ptr incoming(const QString& peer)
{
    const int n = nextMessage++;
    auto m = CVXMessage::prepareChatMessageData_incoming(
        imbench::messageText(n), peer, QDateTime::fromSecsSinceEpoch(1'700'000'000 + n), 0, peer);
    m->fingerPrintOfProtocal = QStringLiteral("fp-%1-%2").arg(peer).arg(n);
    return m;
}

QList<CVXMessage::Ptr> incoming(const QString& peer, int count)
{
    QList<CVXMessage::Ptr> out;
    for (int i = 0; i < count; ++i)
        out << incoming(peer);
    return out;
}

// Fills the chat of peer with rows straight into the message table.
void fillChat(const QString& peer, int rows)
{
    auto database = MyDataBase::sharedInstance();
    MyDataBase::inTransaction([&](SqliteConnection& db, bool&) {
        for (int i = 0; i < rows; ++i)
            database->chatHistoryTable().insertHistory(db, kMe, peer, incoming(peer).get());
    });
}

} // namespace

static void StoreBatch(benchmark::State& state)
{
    Store store;
    imbench::BareChatTable bare(QStringLiteral("bare-batch.db"));
    const int count = int(state.range(0));
    QList<CVXMessage::Ptr> batch;
    int bareRow = 0;
    imbench::compare(
        state,
        [&] {
            bare.exec("BEGIN");
            for (int i = 0; i < count; ++i)
                bare.insert(kMe, QStringLiteral("1"), bareRow++);
            bare.exec("COMMIT");
        },
        [&] {
            {
                MessagesProvider::StoreBatch scope;
                for (const CVXMessage::Ptr& m : std::as_const(batch))
                    store.provider->putMessage(QStringLiteral("1"), m);
            }
            MyDataBase::waitForWrites();
        },
        [&] {
            QCoreApplication::processEvents();
            batch = incoming(QStringLiteral("1"), count);
        });
}
BENCHMARK(StoreBatch)->Arg(1000)->Unit(benchmark::kMillisecond);

static void StoreOneAtATime(benchmark::State& state)
{
    Store store;
    imbench::BareChatTable bare(QStringLiteral("bare-one.db"));
    CVXMessage::Ptr next;
    int bareRow = 0;
    int round = 0;
    imbench::compare(
        state, [&] { bare.insert(kMe, QStringLiteral("2"), bareRow++); },
        [&] {
            store.provider->putMessage(QStringLiteral("2"), next);
            MyDataBase::waitForWrites();
        },
        [&] {
            if (++round % 256 == 0)
                QCoreApplication::processEvents();
            next = incoming(QStringLiteral("2"));
        });
}
BENCHMARK(StoreOneAtATime)->Unit(benchmark::kMicrosecond);

static void PageOfOlder(benchmark::State& state)
{
    Store store;
    const int rows = int(state.range(0));
    const QString peer = QStringLiteral("page-%1").arg(rows);
    imbench::BareChatTable bare(QStringLiteral("bare-page.db"));
    bare.exec("BEGIN");
    for (int i = 0; i < rows; ++i)
        bare.insert(kMe, peer, i);
    bare.exec("COMMIT");
    fillChat(peer, rows);
    sqlite3_stmt* range = nullptr;
    sqlite3_prepare_v2(bare.db(),
        "SELECT senderId, senderDisplayName, date, text, finger_print_of_protocal, msgType, quote_fp, "
        "quote_sender_uid, quote_sender_nick, quote_status, quote_content, quote_type FROM chat_msg "
        "WHERE _id < ? ORDER BY _id DESC LIMIT 100",
        -1, &range, nullptr);
    imbench::compare(
        state,
        [&] {
            sqlite3_bind_int64(range, 1, rows - 100 + 1);
            int read = 0;
            while (sqlite3_step(range) == SQLITE_ROW) {
                for (int c = 0; c < 12; ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(range, c));
                ++read;
            }
            sqlite3_reset(range);
            benchmark::DoNotOptimize(read);
        },
        [&] { benchmark::DoNotOptimize(store.provider->loadMoreMessages(peer, {}, true, {})->count()); },
        [&] {
            // The chat as it opens: its newest page.
            store.provider->clearMessages(peer);
            store.provider->getMessages(peer);
        });
    sqlite3_finalize(range);
}
BENCHMARK(PageOfOlder)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void MemoryPerChat(benchmark::State& state)
{
    for (auto _ : state) {
        Store store;
        const QString peer = QStringLiteral("memory");
        auto put = [&](int count) {
            for (int i = 0; i < count; ++i) {
                store.provider->putMessage(peer, incoming(peer));
                if (i % 500 == 0) {
                    MyDataBase::waitForWrites();
                    QCoreApplication::processEvents();
                }
            }
            MyDataBase::waitForWrites();
            QCoreApplication::processEvents();
        };
        put(1000);
        const qint64 after1000 = imbench::residentBytes();
        put(9000);
        const qint64 after10000 = imbench::residentBytes();
        state.counters["growth_MB"] = double(after10000 - after1000) / (1024.0 * 1024.0);
    }
}
BENCHMARK(MemoryPerChat)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
