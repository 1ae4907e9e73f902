#include "im/store/GroupChatHistoryTable.h"

#include "StoreFixture.h"
#include "im/store/RevokedMeta.h"

namespace {

class GroupChatHistoryTableTest : public StoreFixture {
protected:
    GroupChatHistoryTable& table() { return db_->groupChatHistoryTable(); }

    void insert(const QString& gid, const QString& body, const QString& fp, const QString& parent,
        const QString& quoteFp = QString())
    {
        auto m = text("200", body, fp);
        m->fingerPrintOfParent = parent;
        m->quote_fp = quoteFp;
        inDb([&](SqliteConnection& c) { ASSERT_TRUE(table().insertHistory(c, "100", gid, m.get())); });
    }

    QList<CVXMessage::Ptr> rows(const QString& gid, const QString& before = {})
    {
        QList<CVXMessage::Ptr> out;
        inDb([&](SqliteConnection& c) { out = table().findHistory(c, "100", gid, {}, before, 0, true); });
        return out;
    }
};

TEST_F(GroupChatHistoryTableTest, RevokeAndDeleteMatchTheParentWithinTheGroup)
{
    insert("g1", "own copy", "P", "P");
    insert("g1", "relayed copy", "relay-1", "P");
    insert("g1", "packet fp only", "P2", "other");
    insert("g1", "no parent", "NP", QString());
    insert("g1", "quotes it", "q1", "q1", "P");
    insert("g2", "other group", "relay-2", "P");

    inDb([&](SqliteConnection& c) {
        EXPECT_TRUE(table().updateForRevoke(c, "100", "g1", "P", RevokedMeta::initWith("200", "Kite", "P")));
        EXPECT_FALSE(table().updateForRevoke(c, "100", "g1", QString(), RevokedMeta()));
    });
    auto g1 = rows("g1");
    ASSERT_EQ(g1.size(), 5);
    // newest first: quotes it, no parent, packet fp only, relayed copy, own copy
    EXPECT_EQ(g1[0]->quote_status, 1);
    EXPECT_EQ(g1[1]->msgType, 0);
    EXPECT_EQ(g1[2]->msgType, 0);
    EXPECT_EQ(g1[3]->msgType, 91);
    EXPECT_EQ(g1[4]->msgType, 91);
    EXPECT_EQ(g1[4]->fingerPrintOfParent, "P");
    EXPECT_EQ(rows("g2")[0]->msgType, 0);

    inDb([&](SqliteConnection& c) {
        EXPECT_TRUE(table().deleteHistoryWithParentFp(c, "100", "g1", "P"));
        auto last = table().findLastMessage(c, "100", "g2");
        ASSERT_TRUE(last);
        EXPECT_TRUE(last->fingerPrintOfParent.isNull());
        EXPECT_EQ(last->fingerPrintOfProtocal, "relay-2");
    });
    EXPECT_EQ(rows("g1").size(), 3);
    EXPECT_EQ(rows("g2").size(), 1);
}

TEST_F(GroupChatHistoryTableTest, AnchorsArePacketFingerprints)
{
    for (int i = 0; i < 5; ++i)
        insert("g1", QString::number(i), QStringLiteral("relay-%1").arg(i), QStringLiteral("parent-%1").arg(i));
    EXPECT_EQ(rows("g1", "relay-3").size(), 3);
    // A parent fingerprint is no anchor: no upper bound.
    EXPECT_EQ(rows("g1", "parent-3").size(), 5);
    inDb([](SqliteConnection& c) { c.executeUpdate("UPDATE groupchat_msg SET msgType = NULL"); });
    EXPECT_EQ(rows("g1")[0]->msgType, -1);
}

} // namespace
