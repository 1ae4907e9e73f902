#include "wallet/data/db/WalletDatabase.h"

#include "os/LibSqlite.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "os/StoreFile.h"
#include "wallet/core/SensitiveDataCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

WalletDatabase::WalletDatabase(QString path, const SensitiveDataCodec& codec)
    : path_(std::move(path))
    , codec_(codec)
    , schema_(QJsonDocument::fromJson(QByteArray(kSchemaJson)).object())
    , worker_(std::make_unique<DbWorker>(path_, [this](Connection& c) { onOpen(c); }))
{
}

WalletDatabase::~WalletDatabase() = default;

QString WalletDatabase::defaultPath()
{
    return QDir(Paths::documents()).filePath(kFileName);
}

QString WalletDatabase::keepAsideIfDamaged(const QString& path, QString* damage)
{
    // Every page, as the message store does: a damaged page of any table
    // would fail the wallet at each start, with nothing to set it right.
    const QString why = StoreFile::damageOf(path, StoreFile::Check::EveryPage);
    if (damage)
        *damage = why;
    if (why.isEmpty())
        return {};
    const QString kept = Paths::keepAside(path, StoreFile::companions());
    if (kept.isEmpty())
        throw DbError(DbError::Kind::Damaged,
            QStringLiteral("%1: %2 and cannot be kept aside").arg(QLatin1String(DbError::kDamagedMarker), why));
    Log::error(QStringLiteral("[WalletDatabase] the wallet's data file is damaged (%1); kept as %2").arg(why, kept));
    return kept;
}

bool WalletDatabase::holdsProtectedValues(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    sqlite3* db = nullptr;
    const QByteArray name = path.toUtf8();
    if (LIBSQLITE(sqlite3_open_v2)(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        LIBSQLITE(sqlite3_close_v2)(db);
        // Unreadable is not empty: the key stays as it is.
        return true;
    }
    bool found = false;
    // Only "enc:v2:" values need the key; "enc:v1:" ones open with the legacy key.
    for (const char* sql : { "SELECT 1 FROM accounts WHERE content LIKE 'enc:v2:%' LIMIT 1",
             "SELECT 1 FROM account_address WHERE private_key LIKE 'enc:v2:%' LIMIT 1",
             "SELECT 1 FROM multi_sign_transactions WHERE data LIKE 'enc:v2:%' LIMIT 1" }) {
        sqlite3_stmt* statement = nullptr;
        // A table the file does not have yet holds nothing.
        if (LIBSQLITE(sqlite3_prepare_v2)(db, sql, -1, &statement, nullptr) == SQLITE_OK)
            found = LIBSQLITE(sqlite3_step)(statement) == SQLITE_ROW;
        LIBSQLITE(sqlite3_finalize)(statement);
        if (found)
            break;
    }
    LIBSQLITE(sqlite3_close_v2)(db);
    return found;
}

bool WalletDatabase::forgetUnopenableSecrets(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray name = path.toUtf8();
    if (LIBSQLITE(sqlite3_open_v2)(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        LIBSQLITE(sqlite3_close_v2)(db);
        return false;
    }
    // One transaction: the secrets go together or not at all. A table the
    // file does not have yet holds nothing to forget.
    bool ok = LIBSQLITE(sqlite3_exec)(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const char* sql : { "UPDATE accounts SET content = '' WHERE content LIKE 'enc:v2:%'",
             "UPDATE account_address SET private_key = '' WHERE private_key LIKE 'enc:v2:%'",
             "UPDATE multi_sign_transactions SET data = '' WHERE data LIKE 'enc:v2:%'" }) {
        if (!ok)
            break;
        sqlite3_stmt* statement = nullptr;
        if (LIBSQLITE(sqlite3_prepare_v2)(db, sql, -1, &statement, nullptr) == SQLITE_OK)
            ok = LIBSQLITE(sqlite3_step)(statement) == SQLITE_DONE;
        LIBSQLITE(sqlite3_finalize)(statement);
    }
    ok = ok && LIBSQLITE(sqlite3_exec)(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        LIBSQLITE(sqlite3_exec)(db, "ROLLBACK", nullptr, nullptr, nullptr);
    LIBSQLITE(sqlite3_close_v2)(db);
    return ok;
}

QList<const TableMeta*> WalletDatabase::allTables() const
{
    QList<const TableMeta*> list;
    for (const TableMeta* t : kAllTables)
        list << t;
    return list;
}

const TableMeta& WalletDatabase::tableNamed(const QString& name) const
{
    for (const TableMeta* t : kAllTables)
        if (name == QLatin1String(t->name))
            return *t;
    throw DbError(DbError::Kind::Sqlite, QStringLiteral("no table %1").arg(name));
}

void WalletDatabase::post(std::function<void(Connection&)> fn, QString what)
{
    worker_->post([fn = std::move(fn), what = std::move(what)](Connection* c, std::exception_ptr openError) {
        try {
            if (openError)
                std::rethrow_exception(openError);
            fn(*c);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("[WalletDb] %1 failed: %2").arg(what, QString::fromUtf8(e.what())));
        }
    });
}

QString WalletDatabase::columnDefinition(const ColumnMeta& column)
{
    QString def = QLatin1Char('"') + QLatin1String(column.name) + QLatin1Char('"');
    def += column.type == ColumnType::Text ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER");
    if (!column.nullable)
        def += QStringLiteral(" NOT NULL");
    if (column.autoIncrement)
        def += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    if (column.unique)
        def += QStringLiteral(" UNIQUE");
    if (column.defaultSql) {
        const QString d = QLatin1String(column.defaultSql);
        // Expressions need parentheses in a DEFAULT clause; constants do not.
        def += d.contains(QLatin1Char('(')) ? QStringLiteral(" DEFAULT (%1)").arg(d) : QStringLiteral(" DEFAULT ") + d;
    }
    return def;
}

QString WalletDatabase::createTableSql(const TableMeta& table)
{
    QStringList parts;
    QStringList keys;
    for (int i = 0; i < table.columnCount; ++i) {
        parts << columnDefinition(table.columns[i]);
        if (table.columns[i].tablePrimaryKey)
            keys << QLatin1Char('"') + QLatin1String(table.columns[i].name) + QLatin1Char('"');
    }
    if (!keys.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)")
        .arg(QLatin1String(table.name), parts.join(QStringLiteral(", ")));
}

void WalletDatabase::onOpen(Connection& c)
{
    // Protecting a column rewrites plain secrets in place; without this the old
    // bytes would stay readable in the freed space of the file's pages.
    c.exec(QStringLiteral("PRAGMA secure_delete = ON"));
    c.exec(QStringLiteral("PRAGMA foreign_keys = ON")); // has no effect inside a transaction
    const int from = c.userVersion();
    // One transaction for the whole open: a failing step leaves the file, its
    // data and its version exactly as they were.
    c.transaction([&] {
        if (from == 0) {
            for (const TableMeta* t : kAllTables)
                c.exec(createTableSql(*t));
        } else if (from != kSchemaVersion) {
            upgrade(c, from);
        }
        _createCoreIndexes(c);
        _createIntegrityTriggers(c);
        if (from != kSchemaVersion)
            c.setUserVersion(kSchemaVersion);
    });
}

void WalletDatabase::upgrade(Connection& c, int from)
{
    const QJsonArray steps = schema_.value(QStringLiteral("upgrades")).toArray();
    for (const QJsonValue& stepValue : steps) {
        const QJsonObject step = stepValue.toObject();
        if (from >= step.value(QStringLiteral("version")).toInt())
            continue;
        for (const QJsonValue& add : step.value(QStringLiteral("addColumns")).toArray()) {
            const TableMeta& table = tableNamed(add.toArray().at(0).toString());
            const QString columnName = add.toArray().at(1).toString();
            for (int i = 0; i < table.columnCount; ++i)
                if (columnName == QLatin1String(table.columns[i].name))
                    c.exec(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2")
                            .arg(QLatin1String(table.name), columnDefinition(table.columns[i])));
        }
        for (const QJsonValue& name : step.value(QStringLiteral("createTables")).toArray())
            c.exec(createTableSql(tableNamed(name.toString())));
        for (const QJsonValue& name : step.value(QStringLiteral("rebuildTables")).toArray())
            rebuildTable(c, tableNamed(name.toString()));
        for (const QJsonValue& work : step.value(QStringLiteral("run")).toArray()) {
            const QString name = work.toString();
            if (name == QLatin1String("_normalizeCoreRecords"))
                _normalizeCoreRecords(c);
            else if (name == QLatin1String("_migrateSensitiveColumns"))
                _migrateSensitiveColumns(c);
            else if (name == QLatin1String("_deduplicateDataForIndexes"))
                _deduplicateDataForIndexes(c);
            else if (name == QLatin1String("_createCoreIndexes"))
                _createCoreIndexes(c);
            else if (name == QLatin1String("_createIntegrityTriggers"))
                _createIntegrityTriggers(c);
            else if (name == QLatin1String("_migrateTransactionIndexScope"))
                _migrateTransactionIndexScope(c);
            else
                throw DbError(DbError::Kind::Sqlite, QStringLiteral("unknown upgrade step %1").arg(name));
        }
    }
}

// SQLite cannot add a NOT NULL UNIQUE column without a default, so a table that
// gains one is rebuilt. Columns the old table lacks are filled from the first
// old text column with the same meaning (market_caches: coin_id from symbol,
// which has always held the coin id).
void WalletDatabase::rebuildTable(Connection& c, const TableMeta& table)
{
    const QString name = QLatin1String(table.name);
    const QString old = name + QStringLiteral("_before_rebuild");
    QStringList oldColumns;
    for (const QVariantList& row : c.select(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name)))
        oldColumns << row.value(1).toString();
    c.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(name, old));
    c.exec(createTableSql(table));
    QStringList targets;
    QStringList sources;
    for (int i = 0; i < table.columnCount; ++i) {
        const QString column = QLatin1String(table.columns[i].name);
        if (oldColumns.contains(column)) {
            targets << column;
            sources << column;
        } else if (column == QLatin1String("coin_id") && oldColumns.contains(QStringLiteral("symbol"))) {
            targets << column;
            sources << QStringLiteral("symbol");
        }
    }
    c.exec(QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %3 FROM \"%4\"")
            .arg(name, targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")), old));
    c.exec(QStringLiteral("DROP TABLE \"%1\"").arg(old));
}

void WalletDatabase::_createCoreIndexes(Connection& c)
{
    for (const QJsonValue& v : schema_.value(QStringLiteral("indexes")).toArray()) {
        const QJsonObject index = v.toObject();
        QString sql
            = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                  .arg(index.value(QStringLiteral("unique")).toBool() ? QStringLiteral("UNIQUE ") : QString(),
                      index.value(QStringLiteral("name")).toString(), index.value(QStringLiteral("table")).toString(),
                      index.value(QStringLiteral("columns")).toString());
        const QString where = index.value(QStringLiteral("where")).toString();
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        c.exec(sql);
    }
}

void WalletDatabase::_createIntegrityTriggers(Connection& c)
{
    for (const QJsonValue& v : schema_.value(QStringLiteral("triggers")).toArray()) {
        const QJsonObject trigger = v.toObject();
        const TableMeta& table = tableNamed(trigger.value(QStringLiteral("table")).toString());
        // The condition speaks of the new row's columns.
        QString condition = trigger.value(QStringLiteral("condition")).toString();
        for (int i = 0; i < table.columnCount; ++i) {
            const QString column = QLatin1String(table.columns[i].name);
            condition.replace(QRegularExpression(QStringLiteral("(?<![\\w.])%1(?!\\w)").arg(column)),
                QStringLiteral("NEW.") + column);
        }
        c.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3 FOR EACH ROW WHEN %4 "
                              "BEGIN SELECT RAISE(ABORT, '%5'); END")
                .arg(trigger.value(QStringLiteral("name")).toString(),
                    trigger.value(QStringLiteral("event")).toString(), QLatin1String(table.name), condition,
                    trigger.value(QStringLiteral("message")).toString()));
    }
}

void WalletDatabase::_deduplicateDataForIndexes(Connection& c, const QString& onlyTable)
{
    for (const QJsonValue& v : schema_.value(QStringLiteral("deduplicate")).toArray()) {
        const QJsonObject rule = v.toObject();
        const QString table = rule.value(QStringLiteral("table")).toString();
        if (!onlyTable.isEmpty() && table != onlyTable)
            continue;
        QStringList key;
        for (const QJsonValue& k : rule.value(QStringLiteral("key")).toArray())
            key << k.toString();
        const QString id = rule.value(QStringLiteral("id")).toString();
        const QString where = rule.value(QStringLiteral("where")).toString();
        const QString filter = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
        c.exec(QStringLiteral("DELETE FROM %1 WHERE %2%3 NOT IN (SELECT MAX(%3) FROM %1%4 GROUP BY %5)")
                .arg(table, where.isEmpty() ? QString() : where + QStringLiteral(" AND "), id, filter,
                    key.join(QStringLiteral(", "))));
    }
}

void WalletDatabase::_migrateSensitiveColumns(Connection& c)
{
    struct Pair {
        const char* table;
        const char* id;
        const char* column;
    };
    const Pair pairs[] = { { "accounts", "account_id", "content" }, { "account_address", "aa_id", "private_key" },
        { "multi_sign_transactions", "multi_sign_transactions_id", "data" } };
    for (const Pair& p : pairs) {
        const QList<QVariantList> rows = c.select(QStringLiteral("SELECT %1, %2 FROM %3")
                .arg(QLatin1String(p.id), QLatin1String(p.column), QLatin1String(p.table)));
        for (const QVariantList& row : rows) {
            const QString stored = row.value(1).toString();
            if (stored.isEmpty() || SensitiveDataCodec::isProtected(stored))
                continue;
            const QString protectedValue = codec_.protectIfNeeded(stored);
            if (protectedValue != stored)
                c.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                              .arg(QLatin1String(p.table), QLatin1String(p.column), QLatin1String(p.id)),
                    { protectedValue, row.value(0) });
        }
    }
}

// Trimming can make two rows equal under a unique index that an earlier
// upgrade created (a version 6 file gains blanks through later writes), which
// would fail the upgrade for good. So the unique indexes go first, duplicates
// are removed after trimming as the version 6 step does, and the step that
// follows creates the indexes again. Likewise the guard triggers: trimming
// rewrites every row, and a row stored before the guards existed may hold a
// value they refuse; the before-open work creates them again.
void WalletDatabase::_normalizeCoreRecords(Connection& c)
{
    c.exec(QStringLiteral("DROP INDEX IF EXISTS uniq_transactions_aa_chain_tx"));
    for (const QJsonValue& v : schema_.value(QStringLiteral("indexes")).toArray())
        if (v.toObject().value(QStringLiteral("unique")).toBool())
            c.exec(
                QStringLiteral("DROP INDEX IF EXISTS %1").arg(v.toObject().value(QStringLiteral("name")).toString()));
    for (const QJsonValue& v : schema_.value(QStringLiteral("triggers")).toArray())
        c.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(v.toObject().value(QStringLiteral("name")).toString()));
    for (const QJsonValue& v : schema_.value(QStringLiteral("normalize")).toArray()) {
        const QJsonObject rule = v.toObject();
        QStringList sets;
        for (const QJsonValue& column : rule.value(QStringLiteral("columns")).toArray())
            sets << QStringLiteral("%1 = TRIM(%1)").arg(column.toString());
        c.exec(QStringLiteral("UPDATE %1 SET %2")
                .arg(rule.value(QStringLiteral("table")).toString(), sets.join(QStringLiteral(", "))));
    }
    _deduplicateDataForIndexes(c);
}

void WalletDatabase::_migrateTransactionIndexScope(Connection& c)
{
    _deduplicateDataForIndexes(c, QStringLiteral("transactions"));
    c.exec(QStringLiteral("DROP INDEX IF EXISTS uniq_transactions_aa_chain_tx"));
}
