#pragma once
// A fresh message database in the test's own home, with a logged-in IM user.
#include "harness/TestSupport.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/store/CVXMessage.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        MyDataBase::clean();
        login(QStringLiteral("100"));
        db_ = MyDataBase::sharedInstance();
    }
    void TearDown() override
    {
        IMClientHooks::setLocalUserProvider({});
        MyDataBase::clean();
    }

    static void login(const QString& uid)
    {
        auto user = std::make_shared<UserEntity>();
        user->setUser_uid(uid);
        IMClientHooks::setLocalUserProvider([user] { return user; });
    }

    template <typename Fn> static void inDb(Fn fn)
    {
        ASSERT_TRUE(MyDataBase::inDatabase([&](SqliteConnection& db) { fn(db); }));
    }

    static qint64 scalar(const QString& sql, const QVariantList& args = {})
    {
        qint64 value = -1;
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            auto rs = db.executeQuery(sql, args);
            if (rs && rs->next())
                value = rs->longForColumn(0);
        });
        return value;
    }

    static CVXMessage::Ptr text(const QString& sender, const QString& body, const QString& fp, qint64 seconds = 0)
    {
        auto m = std::make_shared<CVXMessage>(
            sender, QStringLiteral("name"), QDateTime::fromSecsSinceEpoch(seconds ? seconds : 1'700'000'000), body, 0);
        m->fingerPrintOfProtocal = fp;
        return m;
    }

    std::shared_ptr<MyDataBase> db_;
};
