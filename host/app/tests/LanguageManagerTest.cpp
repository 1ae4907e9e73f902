#include "app/LanguageManager.h"

#include "os/NotificationCenter.h"
#include "os/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// Counts "LanguageDidChangeNotification" posts during its lifetime.
struct ChangeCounter {
    ChangeCounter()
    {
        token = NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(LanguageManager::kLanguageDidChangeNotification), nullptr,
            [this](const Notification& n) {
                ++posts;
                lastUserInfo = n.userInfo;
            });
    }
    ~ChangeCounter() { NotificationCenter::defaultCenter().removeObserver(token); }
    NotificationCenter::Token token;
    int posts = 0;
    QVariantMap lastUserInfo;
};

QString storedLanguage()
{
    return UserDefaults::standard().stringForKey(QStringLiteral("app_language"));
}

} // namespace

TEST(LanguageManager, CodeNormalisation)
{
    const QList<QPair<QString, int>> cases {
        { QStringLiteral("en_US"), LanguageManager::English },
        { QStringLiteral("EN-gb"), LanguageManager::English },
        { QStringLiteral("en"), LanguageManager::English },
        { QStringLiteral("ja"), LanguageManager::Japanese },
        { QStringLiteral("ko_KR"), LanguageManager::Korean },
        { QStringLiteral("zh-Hant"), LanguageManager::Chinese },
        { QStringLiteral("fr"), LanguageManager::Chinese },
        { QString(), LanguageManager::Chinese },
        { QStringLiteral("english"), LanguageManager::Chinese },
        { QStringLiteral("-en"), LanguageManager::Chinese },
    };
    for (const auto& [code, language] : cases)
        EXPECT_EQ(LanguageManager::languageForCode(code), language) << code.toStdString();
}

TEST(LanguageManager, StartsFromTheStoredCodeWithoutNotifying)
{
    {
        LanguageManager fresh;
        EXPECT_EQ(fresh.currentLanguageCode(), QStringLiteral("zh"));
        EXPECT_EQ(fresh.mineTitle(), QStringLiteral("我的"));
    }
    UserDefaults::standard().setString(QStringLiteral("app_language"), QStringLiteral("ja_JP"));
    ChangeCounter changes;
    LanguageManager manager;
    EXPECT_TRUE(manager.isJapanese());
    EXPECT_EQ(manager.financeTitle(), QStringLiteral("金融"));
    EXPECT_EQ(manager.localizedString(QStringLiteral("tab_activity")), QStringLiteral("アクティビティ"));
    EXPECT_EQ(changes.posts, 0);
    EXPECT_EQ(storedLanguage(), QStringLiteral("ja_JP"));
}

TEST(LanguageManager, EveryRealChangeIsStoredAndAnnouncedOnce)
{
    LanguageManager manager;
    ChangeCounter changes;

    manager.setLanguageWithCode(QStringLiteral("ko_KR"));
    EXPECT_TRUE(manager.isKorean());
    EXPECT_EQ(storedLanguage(), QStringLiteral("ko"));
    EXPECT_EQ(changes.posts, 1);
    EXPECT_TRUE(changes.lastUserInfo.isEmpty());
    EXPECT_EQ(manager.messageTitle(), QStringLiteral("메시지"));

    manager.setLanguageWithCode(QStringLiteral("ko"));
    EXPECT_EQ(changes.posts, 1);

    manager.setLanguageWithCode(QStringLiteral("fr"));
    EXPECT_TRUE(manager.isChinese());
    EXPECT_EQ(storedLanguage(), QStringLiteral("zh"));
    EXPECT_EQ(changes.posts, 2);
    manager.setLanguageWithCode(QStringLiteral("fr"));
    EXPECT_EQ(changes.posts, 2);

    // Only the four languages exist: another number is Chinese, already current.
    manager.setLanguage(7);
    EXPECT_EQ(changes.posts, 2);
    EXPECT_EQ(manager.currentLanguage(), int(LanguageManager::Chinese));

    // The stored code survives into the next start.
    manager.setLanguage(LanguageManager::English);
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_TRUE(LanguageManager().isEnglish());
}

TEST(LanguageManager, Lookups)
{
    LanguageManager manager;
    manager.setLanguage(LanguageManager::English);
    EXPECT_EQ(
        manager.localizedString(QStringLiteral("mark_all_read_confirm_title")), QStringLiteral("Mark All as Read"));
    EXPECT_EQ(manager.localizedString(QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    EXPECT_EQ(
        manager.localizedString(QStringLiteral("no_such_key"), QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_EQ(manager.localizedString(QStringLiteral("general_ok")), QStringLiteral("OK"));
    manager.setLanguage(LanguageManager::Chinese);
    EXPECT_EQ(manager.localizedString(QStringLiteral("general_ok")), QStringLiteral("确认"));
    EXPECT_EQ(manager.localizedString(QStringLiteral("network_recovering")), QStringLiteral("连接中..."));
}

TEST(LanguageManager, FourFullTablesOfTheSameKeys)
{
    const QList<const LanguageManager::Strings*> tables { &LanguageManager::chineseStrings(),
        &LanguageManager::englishStrings(), &LanguageManager::japaneseStrings(), &LanguageManager::koreanStrings() };
    QStringList chineseKeys = tables[0]->keys();
    chineseKeys.sort();
    for (const auto* table : tables) {
        QStringList keys = table->keys();
        keys.sort();
        EXPECT_EQ(keys.size(), 1011);
        EXPECT_EQ(keys, chineseKeys);
        for (auto it = table->cbegin(); it != table->cend(); ++it)
            EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    }
    EXPECT_EQ(LanguageManager::chineseStrings().value(QStringLiteral("general_prompt")), QStringLiteral("友情提示"));
    EXPECT_EQ(LanguageManager::englishStrings().value(QStringLiteral("tab_activity")), QStringLiteral("Activity"));
    EXPECT_EQ(LanguageManager::japaneseStrings().value(QStringLiteral("alarm_empty")),
        QStringLiteral("メッセージはありません"));
    EXPECT_EQ(LanguageManager::koreanStrings().value(QStringLiteral("mine_title")), QStringLiteral("내 정보"));
}

// Texts whose wording in every language is fixed elsewhere (the host's own
// four-language table, and the titles the companion pages show for the
// member chooser), byte for byte, punctuation included.
TEST(LanguageManager, FixedTextsInEveryLanguage)
{
    struct Row {
        const char* key;
        QString zh, en, ja, ko;
    };
    const QList<Row> rows {
        { "general_ok", QStringLiteral("确认"), QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("확인") },
        { "general_confirm", QStringLiteral("确定"), QStringLiteral("Confirm"), QStringLiteral("確認"),
            QStringLiteral("확인") },
        { "general_prompt", QStringLiteral("友情提示"), QStringLiteral("Notice"), QStringLiteral("お知らせ"),
            QStringLiteral("안내") },
        { "search", QStringLiteral("查找"), QStringLiteral("Search"), QStringLiteral("検索"), QStringLiteral("검색") },
        { "network_recovering", QStringLiteral("连接中..."), QStringLiteral("Connecting..."),
            QStringLiteral("接続中..."), QStringLiteral("연결 중...") },
        { "mark_all_read_confirm_msg",
            QStringLiteral("将清除所有未读消息标记，包括未读数、红点（但不会删除消息本身），确定要这样做吗？"),
            QStringLiteral("This will clear all unread message markers including badges. Messages themselves will "
                           "not be deleted. Continue?"),
            QStringLiteral("未読マークをすべてクリアします（メッセージ本体は削除されません）。続行しますか？"),
            QStringLiteral("모든 미읽음 표시를 제거합니다(메시지는 삭제되지 않음). 진행할까요?") },
        { "member_select_invite", QStringLiteral("邀请成员"), QStringLiteral("Invite Members"),
            QStringLiteral("メンバー招待"), QStringLiteral("멤버 초대") },
        { "member_select_transfer_owner", QStringLiteral("转让群主"), QStringLiteral("Transfer Ownership"),
            QStringLiteral("オーナー譲渡"), QStringLiteral("방장 양도") },
    };
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(LanguageManager::chineseStrings().value(key), row.zh) << row.key;
        EXPECT_EQ(LanguageManager::englishStrings().value(key), row.en) << row.key;
        EXPECT_EQ(LanguageManager::japaneseStrings().value(key), row.ja) << row.key;
        EXPECT_EQ(LanguageManager::koreanStrings().value(key), row.ko) << row.key;
    }
}
