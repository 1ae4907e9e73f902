// The search of one chat's history as the chat-search screen's host runs it
// (the store's query on its database queue and the screen's result rows),
// against a bare SQLite baseline in the same run (counter "ratio" = system /
// baseline), the baseline being the same bound query on a bare copy of the
// table with its rows read column by column:
//   ChatSearch/10000/0   a keyword in one message of nine (1,111 found)      target <= 3
//   ChatSearch/10000/1   a keyword in every one of the 10,000 messages       target <= 3
//                        (the answer's rows, one per message, cost most)
//   ChatSearch/10000/2   a keyword in none                                    target <= 1.5
#include "ImBenchStore.h"
#include "ImBenchSupport.h"
#include "companions/ChatSearchVeneerViewController.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/SqliteConnection.h"

#include <QSet>
#include <sqlite3.h>

namespace {

const QString kMe = imbench::kStoreUser;
// "number 7" is in about one message of nine, "ordinary" in every one.
const char* const kKeywords[] = { "number 7", "ordinary", "nowhere" };

// Each case searches a chat of its own, filled once: the store's file
// outlives a run of the case, and a case is run more than once.
void fillChat(const QString& peer, int rows)
{
    static QSet<QString> filled;
    if (filled.contains(peer))
        return;
    filled.insert(peer);
    auto database = MyDataBase::sharedInstance();
    MyDataBase::inTransaction([&](SqliteConnection& db, bool&) {
        for (int n = 0; n < rows; ++n) {
            database->chatHistoryTable().insertHistory(db, kMe, peer, peer, QStringLiteral("peer"), 1'700'000'000 + n,
                imbench::messageText(n), QStringLiteral("0"), QStringLiteral("fp-%1").arg(n), QuoteMeta());
        }
    });
}

int bareSearch(sqlite3* db, const QString& peerId, const QString& keyword)
{
    static const char* sql = "SELECT _uid, senderId, senderDisplayName, date, text, finger_print_of_protocal FROM "
                             "chat_msg WHERE _acount_uid = ? AND _uid = ? AND msgType = ? AND text LIKE ? ESCAPE '\\' "
                             "ORDER BY date DESC";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    const QByteArray owner = kMe.toUtf8(), peer = peerId.toUtf8();
    const QByteArray pattern = ChatHistoryTable::likePattern(keyword).toUtf8();
    sqlite3_bind_text(stmt, 1, owner.constData(), int(owner.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, peer.constData(), int(peer.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 3, "0", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 4, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < 6; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

} // namespace

static void ChatSearch(benchmark::State& state)
{
    imbench::Store store;
    const int rows = int(state.range(0));
    const QString keyword = QString::fromLatin1(kKeywords[state.range(1)]);
    const QString peer = QStringLiteral("4100%1").arg(state.range(1));
    fillChat(peer, rows);
    imbench::BareChatTable bare(QStringLiteral("bare-search-%1.db").arg(state.range(1)));
    bare.exec("BEGIN");
    for (int n = 0; n < rows; ++n)
        bare.insert(kMe, peer, n);
    bare.exec("COMMIT");
    int found = 0, bareFound = 0;
    imbench::compare(
        state, [&] { bareFound = bareSearch(bare.db(), peer, keyword); },
        [&] {
            found = int(ChatSearchVeneerViewController::searchRows(0, peer, keyword).value_or(QVariantList()).size());
        });
    state.counters["baseline_results"] = bareFound;
    state.counters["results"] = found;
    if (found != bareFound)
        state.SkipWithError("the search and its baseline found different rows");
}
BENCHMARK(ChatSearch)->Args({ 10000, 0 })->Args({ 10000, 1 })->Args({ 10000, 2 })->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
