#pragma once
// A wallet database on a fresh file of the test's home, with a loaded column
// key, plus a second plain connection for looking at the file directly.
#include "harness/TestPaths.h"
#include "harness/TestSupport.h"
#include "os/Keychain.h"
#include "wallet/core/SecureKeyManager.h"
#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/data/db/DaoManager.h"

#include <QFile>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace walletdbtest {

inline const QString kColumnKey = QStringLiteral("Zm9yLXRlc3RzLW9ubHktMzJjaGFyc3h5");

// The outcome of a task, driven by the event loop with a bound.
template <class T> struct Outcome {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> value;
    std::optional<DbError> error;
    std::exception_ptr other;
    bool done = false;
};

template <class T> QCoro::Task<void> capture(QCoro::Task<T> task, Outcome<T>* out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->value = true;
        } else {
            out->value.emplace(co_await std::move(task));
        }
    } catch (const DbError& e) {
        out->error = e;
    } catch (...) {
        out->other = std::current_exception();
    }
    out->done = true;
}

template <class T> Outcome<T> run(QCoro::Task<T>&& task)
{
    Outcome<T> out;
    capture(std::move(task), &out);
    if (!testsupport::runUntil([&] { return out.done; }, 20000))
        throw std::runtime_error("database task did not finish");
    if (out.other)
        std::rethrow_exception(out.other);
    return out;
}

// The task's value; its DbError is rethrown.
template <class T> auto await(QCoro::Task<T>&& task)
{
    Outcome<T> out = run(std::move(task));
    if (out.error)
        throw *out.error;
    if constexpr (!std::is_void_v<T>)
        return std::move(*out.value);
}

// The error a task ends with; none when it succeeded.
template <class T> std::optional<DbError> failure(QCoro::Task<T>&& task)
{
    return run(std::move(task)).error;
}

class WalletDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Keychain::standard().set(SecureKeyManager::kKeychainEntry, kColumnKey);
        keys.initializeNow();
    }

    // Copies a fixture over the database file before the manager opens it.
    void useFixture(int version)
    {
        const QString from
            = testpaths::inSource(QStringLiteral(WALLETDB_TEST_DIR "/fixtures/wallet-db-v%1.sqlite").arg(version));
        QFile::remove(WalletDatabase::defaultPath());
        ASSERT_TRUE(QFile::copy(from, WalletDatabase::defaultPath()));
        QFile::setPermissions(WalletDatabase::defaultPath(), QFile::ReadOwner | QFile::WriteOwner);
    }

    DaoManager& manager()
    {
        if (!manager_)
            manager_ = DaoManager::create(codec);
        return *manager_;
    }

    // Raw rows straight from the file, through a connection of our own.
    QList<QVariantList> sql(const QString& statement, const QVariantList& params = {})
    {
        Connection c(WalletDatabase::defaultPath());
        c.open();
        return c.select(statement, params);
    }
    QVariant scalar(const QString& statement, const QVariantList& params = {})
    {
        return sql(statement, params).value(0).value(0);
    }
    qint64 count(const QString& table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }
    void exec(const QString& statement, const QVariantList& params = {})
    {
        Connection c(WalletDatabase::defaultPath());
        c.open();
        c.execute(statement, params);
    }
    // Opens the file through the manager (runs creation or upgrade).
    void openDatabase() { await(manager().accountDao().getAccountList()); }

    SecureKeyManager keys;
    SensitiveDataCodec codec { keys };
    std::unique_ptr<DaoManager> manager_;
};

} // namespace walletdbtest
