#include "im/store/ChatHistoryTable.h"

#include "StoreFixture.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/RevokedMeta.h"

namespace {

class ChatHistoryTableTest : public StoreFixture {
protected:
    ChatHistoryTable& table() { return db_->chatHistoryTable(); }

    void insert(const QString& owner, const QString& peer, const CVXMessage::Ptr& m)
    {
        inDb([&](SqliteConnection& c) { ASSERT_TRUE(table().insertHistory(c, owner, peer, m.get())); });
    }

    QList<CVXMessage::Ptr> page(const QString& owner, const QString& peer, const QString& after, const QString& before,
        qint64 beforeTime, bool limit)
    {
        QList<CVXMessage::Ptr> out;
        inDb([&](SqliteConnection& c) { out = table().findHistory(c, owner, peer, after, before, beforeTime, limit); });
        return out;
    }

    static QStringList texts(const QList<CVXMessage::Ptr>& list)
    {
        QStringList out;
        for (const auto& m : list)
            out << m->text;
        return out;
    }
};

TEST_F(ChatHistoryTableTest, PagingWalksBackByFingerprintAnchor)
{
    bool ok = true;
    ASSERT_TRUE(MyDataBase::inTransaction([&](SqliteConnection& c, bool&) {
        for (int i = 0; i < 250; ++i)
            ok = ok
                && table().insertHistory(c, "100", "200",
                    text("200", QString::number(i), QStringLiteral("fp%1").arg(i), 1'700'000'000 + i).get());
    }));
    ASSERT_TRUE(ok);
    auto first = page("100", "200", {}, {}, 0, true);
    ASSERT_EQ(first.size(), 100);
    EXPECT_EQ(first.front()->text, "249");
    EXPECT_EQ(first.back()->text, "150");
    EXPECT_EQ(first.front()->sendStatus, 1);

    auto second = page("100", "200", {}, first.back()->fingerPrintOfProtocal, 0, true);
    ASSERT_EQ(second.size(), 100);
    EXPECT_EQ(second.front()->text, "149");

    // The fingerprint anchor wins over a time that would allow newer rows.
    auto third = page("100", "200", {}, second.back()->fingerPrintOfProtocal, 1'700'000'000 + 240, true);
    ASSERT_EQ(third.size(), 50);
    EXPECT_EQ(third.front()->text, "49");
    EXPECT_EQ(third.back()->text, "0");

    // A time alone bounds by date; an unknown fingerprint gives the newest rows.
    EXPECT_EQ(page("100", "200", {}, {}, 1'700'000'000 + 10, true).size(), 10);
    EXPECT_EQ(page("100", "200", {}, "no-such-fp", 0, true).front()->text, "249");

    // From a found message up to the oldest one in memory, without limit.
    auto between = page("100", "200", "fp20", "fp30", 0, false);
    EXPECT_EQ(texts(between).first(), "29");
    EXPECT_EQ(texts(between).last(), "20");
    EXPECT_EQ(between.size(), 10);
    EXPECT_EQ(page("100", "200", {}, {}, 0, false).size(), 250);
}

TEST_F(ChatHistoryTableTest, RowsOlderThan365DaysAreHiddenThenPurged)
{
    insert("100", "200", text("200", "old", "fp-old"));
    insert("100", "200", text("200", "edge", "fp-edge"));
    insert("100", "200", text("200", "new", "fp-new"));
    inDb([](SqliteConnection& c) {
        c.executeUpdate("UPDATE chat_msg SET _update_time = datetime('now', 'localtime', '-366 day') "
                        "WHERE finger_print_of_protocal = 'fp-old'");
        // One second after the window's midnight is still inside it.
        c.executeUpdate("UPDATE chat_msg SET _update_time = datetime(date('now', 'localtime'), '-365 day', "
                        "'+1 second') WHERE finger_print_of_protocal = 'fp-edge'");
        c.executeUpdate("UPDATE chat_msg SET _update_time = datetime('now', 'localtime', '+1 second') "
                        "WHERE finger_print_of_protocal = 'fp-new'");
    });
    insert("100", "200", text("200", "newest-but-old", "fp-last"));
    inDb([](SqliteConnection& c) {
        c.executeUpdate("UPDATE chat_msg SET _update_time = datetime('now', 'localtime', '-400 day') "
                        "WHERE finger_print_of_protocal = 'fp-last'");
    });

    EXPECT_EQ(texts(page("100", "200", {}, {}, 0, true)), QStringList({ "new", "edge" }));
    inDb([&](SqliteConnection& c) {
        auto last = table().findLastMessage(c, "100", "200");
        ASSERT_TRUE(last);
        EXPECT_EQ(last->text, "newest-but-old");
        EXPECT_TRUE(table().deleteOldHistory(c, "100", "200"));
        EXPECT_EQ(table().findLastMessage(c, "100", "200")->text, "new");
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg"), 2);
}

TEST_F(ChatHistoryTableTest, RowMappingKeepsQuoteAndReadsNullsAsDefaults)
{
    auto quoted = text("100", "re: hi", "fp-q");
    quoted->quote_fp = "fp-orig";
    quoted->quote_sender_uid = "200";
    quoted->quote_sender_nick = "Kite";
    quoted->quote_content = "it's \"hi\"";
    quoted->quote_type = 0;
    insert("100", "200", quoted);
    inDb([&](SqliteConnection& c) {
        ASSERT_TRUE(
            table().insertHistory(c, "100", "200", "200", QString(), 5, QString(), QString(), "fp-null", QuoteMeta()));
    });
    auto rows = page("100", "200", {}, {}, 0, true);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->msgType, -1);
    EXPECT_TRUE(rows[0]->text.isNull());
    EXPECT_EQ(rows[0]->quote_status, 0);
    EXPECT_EQ(rows[0]->quote_type, 0);
    EXPECT_EQ(rows[1]->quote_content, "it's \"hi\"");
    EXPECT_EQ(rows[1]->quote_sender_nick, "Kite");
    EXPECT_EQ(rows[1]->date, QDateTime::fromSecsSinceEpoch(1'700'000'000));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM chat_msg WHERE text IS NULL AND senderDisplayName IS NULL"), 1);
}

TEST_F(ChatHistoryTableTest, RepeatedSendersAndNamesReadBackRowByRow)
{
    // More senders than a page keeps at hand, names empty, missing or shared,
    // in an order that keeps coming back to earlier ones.
    const QStringList senders { "1", "2", "3", "4", "5", "6" };
    const QStringList names { "Ann", QString(""), QString(), "Ann", "Bo", "Cy" };
    QStringList order;
    for (int i = 0; i < 30; ++i)
        order << QString::number((i * 7 + i / 6) % 6);
    inDb([&](SqliteConnection& c) {
        for (int i = 0; i < order.size(); ++i) {
            const int n = order.at(i).toInt();
            QuoteMeta quote;
            quote.quote_sender_uid = n % 2 ? senders.at(n) : QString();
            ASSERT_TRUE(table().insertHistory(
                c, "100", "200", senders.at(n), names.at(n), i, "t", "0", QStringLiteral("fp-%1").arg(i), quote));
        }
    });
    const auto rows = page("100", "200", {}, {}, 0, true);
    ASSERT_EQ(rows.size(), order.size());
    for (int i = 0; i < rows.size(); ++i) {
        const int n = order.at(order.size() - 1 - i).toInt();
        EXPECT_EQ(rows[i]->senderId, senders.at(n)) << i;
        EXPECT_EQ(rows[i]->senderDisplayName, names.at(n)) << i;
        if (names.at(n).isNull()) {
            EXPECT_TRUE(rows[i]->senderDisplayName.isNull()) << i;
        }
        EXPECT_EQ(rows[i]->quote_sender_uid, n % 2 ? senders.at(n) : QString()) << i;
        EXPECT_EQ(rows[i]->quote_sender_uid.isNull(), n % 2 == 0) << i;
    }
}

TEST_F(ChatHistoryTableTest, TwoAccountsOnOneDeviceStayApart)
{
    insert("300", "200", text("200", "theirs", "fp-b"));
    insert("100", "200", text("200", "mine", "fp-a"));
    insert("300", "200", text("200", "theirs 2", "fp-c"));
    EXPECT_EQ(texts(page("100", "200", {}, {}, 0, true)), QStringList({ "mine" }));
    // Another account's fingerprints are no anchors here (they sit below and above "mine").
    EXPECT_EQ(texts(page("100", "200", {}, "fp-b", 0, true)), QStringList({ "mine" }));
    EXPECT_EQ(texts(page("100", "200", "fp-c", {}, 0, true)), QStringList({ "mine" }));
    inDb([&](SqliteConnection& c) {
        EXPECT_TRUE(table().updateMessageText(c, "100", "fp-b", "hijack"));
        EXPECT_TRUE(table().deleteHistoryWithFp(c, "100", "200", "fp-b"));
        EXPECT_TRUE(table().deleteHistory(c, "100", "200"));
        EXPECT_EQ(table().searchMessagesSummery(c, "theirs", 10).size(), 0);
    });
    EXPECT_EQ(texts(page("300", "200", {}, {}, 0, true)), QStringList({ "theirs 2", "theirs" }));
}

TEST_F(ChatHistoryTableTest, RevokeTouchesOnlyTheChatItBelongsTo)
{
    insert("100", "200", text("200", "secret", "fp-x"));
    auto quoting = text("100", "about that", "fp-q");
    quoting->quote_fp = "fp-x";
    insert("100", "200", quoting);
    // The same fingerprint named from another chat (a peer that learned it).
    insert("100", "201", text("100", "other chat", "fp-x"));
    auto otherQuote = text("100", "other quote", "fp-q2");
    otherQuote->quote_fp = "fp-x";
    insert("100", "201", otherQuote);

    RevokedMeta meta = RevokedMeta::initWith("200", "Kite", "fp-x");
    inDb([&](SqliteConnection& c) { EXPECT_TRUE(table().updateForRevoke(c, "100", "200", "fp-x", meta)); });

    auto chat = page("100", "200", {}, {}, 0, true);
    EXPECT_EQ(chat[1]->msgType, 91);
    EXPECT_EQ(RevokedMeta::fromJSON(chat[1]->text)->fpForMessage, "fp-x");
    EXPECT_EQ(chat[0]->quote_status, 1);
    auto other = page("100", "201", {}, {}, 0, true);
    EXPECT_EQ(other[1]->msgType, 0);
    EXPECT_EQ(other[1]->text, "other chat");
    EXPECT_EQ(other[0]->quote_status, 0);

    inDb([&](SqliteConnection& c) { EXPECT_TRUE(table().deleteHistoryWithFp(c, "100", "201", "fp-x")); });
    EXPECT_EQ(page("100", "201", {}, {}, 0, true).size(), 1);
    EXPECT_EQ(page("100", "200", {}, {}, 0, true).size(), 2);
}

TEST_F(ChatHistoryTableTest, SearchMatchesKeywordLiterally)
{
    const QStringList bodies
        = { "it's 100% done", "100 percent", "a_b and c", "axb", "quote \"here\"", "back\\slash", "IT'S 100% DONE" };
    int i = 0;
    for (const QString& b : bodies)
        insert("100", "200", text("200", b, QStringLiteral("fp%1").arg(i++)));
    insert("100", "201", text("201", "also 100% sure", "fp-201"));
    auto image = text("200", "100% image.jpg", "fp-img");
    image->msgType = 1;
    insert("100", "200", image);
    inDb([&](SqliteConnection& c) {
        auto group = std::make_shared<CVXMessage>(
            "300", "G", QDateTime::fromSecsSinceEpoch(1'800'000'000), "group 100% yes", 0);
        group->fingerPrintOfProtocal = "gfp";
        ASSERT_TRUE(db_->groupChatHistoryTable().insertHistory(c, "100", "g1", group.get()));
    });

    auto detail = [&](int kind, const QString& id, const QString& keyword) {
        QStringList out;
        inDb([&](SqliteConnection& c) {
            for (const auto& d : table().searchMessagesDetail(c, kind, id, keyword))
                out << d.text;
        });
        out.sort();
        return out;
    };
    EXPECT_EQ(detail(0, "200", "100%"), QStringList({ "IT'S 100% DONE", "it's 100% done" }));
    EXPECT_EQ(detail(0, "200", "'s 100"), QStringList({ "IT'S 100% DONE", "it's 100% done" }));
    EXPECT_EQ(detail(0, "200", "a_b"), QStringList({ "a_b and c" }));
    EXPECT_EQ(detail(0, "200", "\"here\""), QStringList({ "quote \"here\"" }));
    EXPECT_EQ(detail(0, "200", "k\\s"), QStringList({ "back\\slash" }));
    EXPECT_EQ(detail(0, "200", "%"), QStringList({ "IT'S 100% DONE", "it's 100% done" }));
    EXPECT_EQ(detail(1, "g1", "100%"), QStringList({ "group 100% yes" }));
    EXPECT_TRUE(detail(0, "200", "   ").isEmpty());
    EXPECT_TRUE(detail(5, "200", "100").isEmpty());

    inDb([&](SqliteConnection& c) {
        auto summary = table().searchMessagesSummery(c, "100%", 1);
        ASSERT_EQ(summary.size(), 3);
        EXPECT_EQ(summary[0].chatType, 1); // newest first
        EXPECT_EQ(summary[0].dataId, "g1");
        QMap<QString, int> counts;
        for (const auto& s : summary)
            counts[s.dataId] = s.resultCount;
        EXPECT_EQ(counts.value("200"), 2);
        EXPECT_EQ(counts.value("201"), 1);
    });

    IMClientHooks::setLocalUserProvider({});
    EXPECT_TRUE(detail(0, "200", "100").isEmpty());
}

} // namespace
