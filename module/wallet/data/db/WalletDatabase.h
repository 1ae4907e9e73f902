#pragma once
// The wallet's SQLite database "wallet-db.sqlite": its 14 tables, schema
// version 7 and the migration run when the first statement opens the file.
// Made and owned by DaoManager. All SQL runs on one background worker in the
// order it was submitted; results come back on the thread that awaits them
// (the engine's UI thread).
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/Connection.h"
#include "wallet/data/db/DbError.h"
#include "wallet/data/db/DbWorker.h"
#include "wallet/data/db/WalletSchema.h"

#include <QFuture>
#include <QJsonObject>
#include <QPromise>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

class SensitiveDataCodec;

class WalletDatabase {
public:
    static constexpr int kSchemaVersion = 7;
    static inline const QString kFileName = QStringLiteral("wallet-db.sqlite");
    // Starts the message of a start that kept a damaged file aside:
    // <marker> at "<where it went>": <why>.
    static constexpr const char* kKeptAsideMarker = "WalletDatabaseKeptAside";
    // Starts the message of a start that found no file where the keyring
    // still holds the key made with it (the file was deleted): <marker>: <path>.
    static constexpr const char* kGoneMarker = "WalletDatabaseGone";

    // Makes no table object and touches no file: the worker opens the file when
    // the first statement arrives.
    WalletDatabase(QString path, const SensitiveDataCodec& codec);
    ~WalletDatabase();
    WalletDatabase(const WalletDatabase&) = delete;
    WalletDatabase& operator=(const WalletDatabase&) = delete;

    static QString defaultPath();

    // Before the file is first opened: a file found damaged or emptied
    // (os/StoreFile.h) is renamed aside with its companions, never deleted,
    // so that a fresh one takes its place. Where it was kept, with *damage
    // saying why; empty when the file is sound or absent. Throws DbError when
    // a damaged file cannot be moved.
    static QString keepAsideIfDamaged(const QString& path, QString* damage = nullptr);
    // Whether the file holds values protected under a column key (the
    // wallets' secrets): the key must not be replaced while it does. Reads
    // the file without changing it; false when there is no file.
    static bool holdsProtectedValues(const QString& path);
    const QString& path() const { return path_; }
    int schemaVersion() const { return kSchemaVersion; }
    const SensitiveDataCodec& codec() const { return codec_; }

    const TableMeta& accounts() const { return kAccountsTable; }
    const TableMeta& accountAddress() const { return kAccountAddressTable; }
    const TableMeta& balances() const { return kBalancesTable; }
    const TableMeta& chains() const { return kChainsTable; }
    const TableMeta& tokens() const { return kTokensTable; }
    const TableMeta& transactions() const { return kTransactionsTable; }
    const TableMeta& addressBooks() const { return kAddressBooksTable; }
    const TableMeta& marketCaches() const { return kMarketCachesTable; }
    const TableMeta& coingeckoMaps() const { return kCoingeckoMapsTable; }
    const TableMeta& multiSignAccounts() const { return kMultiSignAccountsTable; }
    const TableMeta& multiSignTransactions() const { return kMultiSignTransactionsTable; }
    const TableMeta& nftDetails() const { return kNftDetailsTable; }
    const TableMeta& browser() const { return kBrowserTable; }
    const TableMeta& browserWindows() const { return kBrowserWindowsTable; }
    QList<const TableMeta*> allTables() const;
    QList<const TableMeta*> allSchemaEntities() const { return allTables(); }

    // Runs fn on the worker; the future carries its result or a DbError.
    template <class T> QFuture<T> submit(std::function<T(Connection&)> fn);
    template <class T> QCoro::Task<T> run(std::function<T(Connection&)> fn);
    // Runs fn on the worker without anyone waiting; a failure is logged.
    void post(std::function<void(Connection&)> fn, QString what);

    static QString createTableSql(const TableMeta& table);
    static QString columnDefinition(const ColumnMeta& column);

private:
    void onOpen(Connection& c);
    void upgrade(Connection& c, int from);
    void rebuildTable(Connection& c, const TableMeta& table);
    void _createCoreIndexes(Connection& c);
    void _createIntegrityTriggers(Connection& c);
    void _deduplicateDataForIndexes(Connection& c, const QString& onlyTable = {});
    void _migrateSensitiveColumns(Connection& c);
    void _normalizeCoreRecords(Connection& c);
    void _migrateTransactionIndexScope(Connection& c);
    const TableMeta& tableNamed(const QString& name) const;

    QString path_;
    const SensitiveDataCodec& codec_;
    QJsonObject schema_;
    std::unique_ptr<DbWorker> worker_;
};

template <class T> QFuture<T> WalletDatabase::submit(std::function<T(Connection&)> fn)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    worker_->post([promise, fn = std::move(fn)](Connection* c, std::exception_ptr openError) {
        try {
            if (openError)
                std::rethrow_exception(openError);
            if constexpr (std::is_void_v<T>)
                fn(*c);
            else
                promise->addResult(fn(*c));
        } catch (const DbError& e) {
            promise->setException(e);
        } catch (const WalletCoreError& e) {
            promise->setException(DbError(DbError::Kind::Codec, e.message()));
        } catch (const std::exception& e) {
            promise->setException(DbError(DbError::Kind::Sqlite, QString::fromUtf8(e.what())));
        }
        promise->finish();
    });
    return future;
}

template <class T> QCoro::Task<T> WalletDatabase::run(std::function<T(Connection&)> fn)
{
    if constexpr (std::is_void_v<T>)
        co_await submit<T>(std::move(fn));
    else
        co_return co_await submit<T>(std::move(fn));
}
