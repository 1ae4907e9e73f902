#include "companions/FriendCellDTO.h"

#include "companions/FriendRequestsVeneerViewController.h"
#include "companions/PhoneBook.h"

#include <gtest/gtest.h>

namespace {
std::shared_ptr<UserEntity> user(const QString& nickname, const QString& remark = {})
{
    auto u = std::make_shared<UserEntity>();
    u->setUser_uid(nickname);
    u->setNickname(nickname);
    u->setFriendRemark(remark);
    return u;
}
} // namespace

TEST(FriendCellDTO, IndexLettersFromTheReadingOfTheFirstCharacter)
{
    const struct {
        const char* name;
        const char* letter;
    } cases[] = {
        { "张三", "Z" },
        { "李四", "L" },
        { "王五", "W" },
        { "阿明", "A" },
        { "欧阳", "O" },
        { "bob", "B" },
        { "Alice", "A" },
        { "  zoe", "#" },
        { "123", "#" },
        { "😀 smile", "#" },
        { "", "#" },
        { "-x", "#" },
        { "Émile", "#" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FriendCellDTO::indexLetter(QString::fromUtf8(c.name)), QString::fromUtf8(c.letter)) << c.name;
}

TEST(FriendCellDTO, SectionsInLetterOrderWithHashLastAndTheRemarkFirst)
{
    const auto sections = FriendCellDTO::fromUserInfos({ user("9lives"), user("张伟"), user("bob"), user("阿明"),
        user("Zed", "安娜"), user("😀"), user("Alice"), nullptr });
    QStringList shape;
    for (const auto& s : sections) {
        QStringList names;
        for (const auto& row : s.rows)
            names << row.displayName;
        shape << s.letter + ':' + names.join(',');
    }
    // Within a letter by the pinyin key as plain text: "AM" (阿明) < "AN" (安娜) < "Alice".
    EXPECT_EQ(shape, (QStringList { "A:阿明,安娜,Alice", "B:bob", "Z:张伟", "#:9lives,😀" }));
    EXPECT_EQ(FriendCellDTO::firstLetters(sections), (QStringList { "↑", "A", "B", "Z", "#" }));
}

TEST(FriendCellDTO, IndexKeepsTheCaseOfTheKeyAndFilesEmptyNamesUnderHash)
{
    EXPECT_TRUE(FriendCellDTO::fromUserInfos({}).isEmpty());
    const auto one = FriendCellDTO::fromUserInfos({ user("alice") });
    EXPECT_EQ(FriendCellDTO::firstLetters(one), (QStringList { "↑", "A" }));

    const auto blankRemark = FriendCellDTO::fromUserInfo(user("Bob", "   "));
    EXPECT_EQ(blankRemark.firstLetter, "B") << "a remark of spaces gives way to the nickname";
    const auto nameless = FriendCellDTO::fromUserInfo(user(""));
    EXPECT_EQ(nameless.firstLetter, "#");
    EXPECT_EQ(nameless.nameWithPinyin, "#");
    EXPECT_TRUE(nameless.user) << "still carries its user";
    EXPECT_EQ(FriendCellDTO::fromUserInfo(user("李四")).nameWithPinyin, "LS");

    const auto sections = FriendCellDTO::fromUserInfos({ user("bob"), user("#1"), user("BEN"), user("Bob"),
        user("Émile"), user("alice"), user("ALICE"), user("Bob") });
    QStringList shape;
    for (const auto& s : sections) {
        QStringList keys;
        for (const auto& row : s.rows)
            keys << row.nameWithPinyin;
        shape << s.letter + ':' + keys.join(',');
    }
    EXPECT_EQ(shape, (QStringList { "A:ALICE,alice", "B:BEN,Bob,Bob,bob", "#:#1,Émile" }));
}

TEST(PhoneBook, OneInvitableNumberPerContact)
{
    const QList<PhoneBookContact> contacts {
        { "Ann", "Lee", { "(555) 010-1", "555 0102" } }, // first number, stripped
        { "Bea", "", { "5550101", "5550103" } }, // first number taken: the second
        { "Cai", "", { "5550103" } }, // taken by Bea
        { "Dan", "", { "555-0104" } }, // a friend's number, as stored
        { "Eve", "", { "555 0105" } }, // differs from the stored "5550105" only by a space
        { "", "", { "5550106" } }, // no name
        { "Fay", "", { " - " } }, // nothing usable
    };
    const QVariantList entries = PhoneBook::invitableEntries(contacts, { "5550104", "555 0105" });
    QStringList shape;
    for (const QVariant& e : entries)
        shape << e.toMap().value("name").toString() + '=' + e.toMap().value("phone").toString();
    EXPECT_EQ(shape, (QStringList { "LeeAnn=5550101", "Bea=5550103", "Eve=5550105", "=5550106" }));
}

TEST(FriendRequests, TimeOfARequest)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(18, 0));
    const auto ms = [](const QDateTime& t) { return t.toMSecsSinceEpoch(); };
    EXPECT_EQ(FriendRequestsVeneerViewController::formatTimestamp(ms(QDateTime(QDate(2026, 3, 10), QTime(9, 5))), now),
        "09:05");
    EXPECT_EQ(FriendRequestsVeneerViewController::formatTimestamp(ms(QDateTime(QDate(2026, 3, 9), QTime(23, 59))), now),
        "昨天");
    EXPECT_EQ(FriendRequestsVeneerViewController::formatTimestamp(ms(QDateTime(QDate(2026, 3, 7), QTime(8, 0))), now),
        "03-07");
    EXPECT_EQ(FriendRequestsVeneerViewController::formatTimestamp(ms(QDateTime(QDate(2025, 3, 10), QTime(9, 5))), now),
        "03-10");
    EXPECT_EQ(FriendRequestsVeneerViewController::formatTimestamp(0, now), "");
    EXPECT_EQ(FriendRequestsVeneerViewController::formatTimestamp(-5, now), "");
}
