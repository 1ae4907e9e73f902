#include "im/base/BasicTool.h"

#include "harness/TestSupport.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// A logged-in user for the length of a test.
class LoggedIn {
public:
    explicit LoggedIn(const QString& uid)
    {
        auto user = std::make_shared<UserEntity>();
        user->setUser_uid(uid);
        IMClientHooks::setLocalUserProvider([user] { return user; });
    }
    ~LoggedIn() { IMClientHooks::setLocalUserProvider({}); }
};
}

TEST(BasicTool, BlankAndTrim)
{
    const std::pair<QString, bool> blank[] = {
        { QString(), true },
        { QStringLiteral(""), true },
        { QStringLiteral(" \t "), true },
        { QStringLiteral("\n"), false },
        { QStringLiteral(" a "), false },
    };
    for (const auto& [text, expected] : blank) {
        EXPECT_EQ(BasicTool::isStringEmpty(text), expected) << text.toStdString();
        EXPECT_EQ(BasicTool::isStringEmpty(QVariant(text)), expected) << text.toStdString();
    }
    EXPECT_TRUE(BasicTool::isStringEmpty(QVariant()));
    EXPECT_FALSE(BasicTool::isStringEmpty(QVariant(0)));

    EXPECT_EQ(BasicTool::trim(QStringLiteral("\t a b \t")), QStringLiteral("a b"));
    EXPECT_EQ(BasicTool::trim(QStringLiteral("\na\n")), QStringLiteral("\na\n"));
    EXPECT_TRUE(BasicTool::trim(QString()).isNull());

    EXPECT_EQ(BasicTool::truncString(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(BasicTool::truncString(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(BasicTool::truncString(QStringLiteral("abc"), -1), QStringLiteral("abc"));
    EXPECT_TRUE(BasicTool::truncString(QString(), 3).isNull());
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(BasicTool::truncString(QStringLiteral("ab") + face, 3), QStringLiteral("ab")) << "no half character";
    EXPECT_EQ(BasicTool::truncString(QStringLiteral("ab") + face + "c", 4), QStringLiteral("ab") + face);
}

TEST(BasicTool, IntValues)
{
    const std::tuple<QString, int, int> cases[] = {
        { QStringLiteral("123abc"), 7, 123 },
        { QStringLiteral(""), 7, 7 },
        { QString(), 7, 7 },
        { QStringLiteral("abc"), 7, 0 },
        { QStringLiteral("  -42"), 7, -42 },
        { QStringLiteral("+5"), 7, 5 },
        { QStringLiteral("99999999999"), 7, 2147483647 },
        { QStringLiteral("0"), 7, 0 },
        { QStringLiteral("999999999"), 7, 999999999 },
        { QStringLiteral("1234567890"), 7, 1234567890 },
        { QStringLiteral("12 "), 7, 12 },
        { QStringLiteral("1.5"), 7, 1 },
    };
    for (const auto& [text, def, expected] : cases)
        EXPECT_EQ(BasicTool::getIntValue(text, def), expected) << text.toStdString();
    EXPECT_EQ(BasicTool::getIntValue(QString()), 0);
}

TEST(BasicTool, TextChecks)
{
    using Check = bool (*)(const QString&);
    const std::tuple<const char*, Check, QString, bool> cases[] = {
        { "full", BasicTool::isFullNumber, QStringLiteral(""), true },
        { "full", BasicTool::isFullNumber, QStringLiteral("0123"), true },
        { "full", BasicTool::isFullNumber, QStringLiteral("12 "), false },
        { "mail", BasicTool::isValidEmail, QStringLiteral("a.b+c@mail.example.com"), true },
        { "mail", BasicTool::isValidEmail, QStringLiteral("a@b.c"), false },
        { "mail", BasicTool::isValidEmail, QStringLiteral("a@b.comcom"), false },
        { "mail", BasicTool::isValidEmail, QStringLiteral("x a@b.com"), false },
        { "phone", BasicTool::verifyChineseMainlandPhone, QStringLiteral("13812345678"), true },
        { "phone", BasicTool::verifyChineseMainlandPhone, QStringLiteral("12812345678"), true },
        { "phone", BasicTool::verifyChineseMainlandPhone, QStringLiteral("11812345678"), false },
        { "phone", BasicTool::verifyChineseMainlandPhone, QStringLiteral("138123456789"), false },
        { "phone", BasicTool::verifyChineseMainlandPhone, QStringLiteral("1381234567a"), false },
        { "uid", BasicTool::isValidNumericUid, QStringLiteral("400123"), true },
        { "uid", BasicTool::isValidNumericUid, QStringLiteral("400@123"), false },
        { "uid", BasicTool::isValidNumericUid, QStringLiteral(""), false },
        { "uid", BasicTool::isValidNumericUid, QString(), false },
        { "uid", BasicTool::isValidNumericUid, QStringLiteral("12 3"), false },
        { "uid", BasicTool::isValidNumericUid, QStringLiteral("١٢٣"), false },
        { "admin", BasicTool::isSystemAdmin, QStringLiteral("10000"), true },
        { "admin", BasicTool::isSystemAdmin, QStringLiteral("400070"), true },
        { "admin", BasicTool::isSystemAdmin, QStringLiteral("400071"), false },
    };
    for (const auto& [name, check, text, expected] : cases)
        EXPECT_EQ(check(text), expected) << name << " " << text.toStdString();
}

TEST(BasicTool, BadgesAndIndexes)
{
    const std::pair<int, const char*> badges[] = { { -1, "" }, { 0, "" }, { 1, "1" }, { 99, "99" }, { 100, "99+" } };
    for (const auto& [n, text] : badges)
        EXPECT_EQ(BasicTool::getBadgeViewString(n), QString::fromLatin1(text)) << n;
    EXPECT_EQ(BasicTool::lastIndex(QStringLiteral("a.b.c"), QLatin1Char('.')), 3);
    EXPECT_EQ(BasicTool::lastIndex(QStringLiteral("abc"), QLatin1Char('.')), -1);
    EXPECT_EQ(BasicTool::lastIndex(QString(), QLatin1Char('.')), -1);
    EXPECT_TRUE(BasicTool::matchInStringArray(QStringList { QStringLiteral("a") }, QStringLiteral("a")));
    EXPECT_FALSE(BasicTool::matchInStringArray(std::nullopt, QStringLiteral("a")));
    EXPECT_FALSE(BasicTool::matchInStringArray(QStringList { QStringLiteral("a") }, QString()));
}

TEST(BasicTool, SearchHighlight)
{
    EXPECT_TRUE(BasicTool::coloredStringForSearch(QStringLiteral(" "), QStringLiteral("a"), Qt::red).isNull());
    EXPECT_TRUE(BasicTool::coloredStringForSearch(QStringLiteral("abc"), QString(), Qt::red).isNull());
    EXPECT_EQ(
        BasicTool::coloredStringForSearch(QStringLiteral("<Hello> hello"), QStringLiteral("HELLO"), QColor(255, 0, 0)),
        QStringLiteral("&lt;<span style=\"color:#ff0000\">Hello</span>&gt; hello"));
    EXPECT_EQ(
        BasicTool::coloredStringForSearch(QStringLiteral("abc"), QStringLiteral("x"), Qt::red), QStringLiteral("abc"));
}

TEST(BasicTool, DeviceLanguage)
{
    // (locale, Chinese, simplified Chinese first)
    const std::tuple<const char*, bool, bool> cases[] = {
        { "zh_CN", true, true },
        { "zh_SG", true, false },
        { "zh_TW", true, false },
        { "en_US", false, false },
    };
    for (const auto& [name, chinese, simple] : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(BasicTool::isChinese(), chinese) << name;
        EXPECT_EQ(BasicTool::isChineseSimple(), simple) << name;
    }
    QLocale::setDefault(QLocale::system());
}

TEST(BasicTool, LocalUserUid)
{
    EXPECT_EQ(BasicTool::getLocalUserUid(), QStringLiteral(""));
    EXPECT_TRUE(BasicTool::isAtMe({ QStringLiteral("0") })) << "everyone, even with nobody logged in";
    EXPECT_FALSE(BasicTool::isAtMe({ QStringLiteral("") }));
    {
        LoggedIn user(QStringLiteral("me@mail.com"));
        testsupport::LogCapture log;
        EXPECT_TRUE(BasicTool::getValidLocalUserUid().isNull());
        EXPECT_TRUE(log.contains(
            QStringLiteral("【BasicTool】getValidLocalUserUid: UID 无效（可能是邮箱: <11 chars>），返回 nil")));
        EXPECT_FALSE(log.contains(QStringLiteral("me@mail.com")));
    }
    LoggedIn user(QStringLiteral("400123"));
    EXPECT_EQ(BasicTool::getValidLocalUserUid(), QStringLiteral("400123"));
    EXPECT_TRUE(BasicTool::isAtMe({ QStringLiteral("1"), QStringLiteral("400123") }));
    EXPECT_FALSE(BasicTool::isAtMe({ QStringLiteral("1") }));
}

TEST(BasicTool, RunInMainThread)
{
    bool ranInline = false;
    BasicTool::runInMainThread([&] { ranInline = true; });
    EXPECT_TRUE(ranInline);
    BasicTool::runInMainThread(nullptr);

    std::atomic<QThread*> ranOn = nullptr;
    std::atomic<bool> returned = false;
    std::atomic<bool> ranBeforeReturn = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        BasicTool::runInMainThread([&] {
            ranBeforeReturn = !returned;
            ranOn = QThread::currentThread();
        });
        returned = true;
    }));
    worker->start();
    // The main thread takes no events until the worker is done, so a call that
    // waited for the main thread would never return.
    ASSERT_TRUE(worker->wait(QDeadlineTimer(10000))) << "the worker waited for the main thread";
    EXPECT_TRUE(returned);
    ASSERT_TRUE(testsupport::runUntil([&] { return ranOn.load() != nullptr; }));
    EXPECT_EQ(ranOn.load(), QThread::currentThread());
    EXPECT_FALSE(ranBeforeReturn);
}
