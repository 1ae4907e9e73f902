#pragma once
// Rows of a query, read forward with next(). Holds its statement; close() (or
// destruction) finalises it, or resets it when its connection keeps it. Column access by index (0-based) or by name.
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

class SqliteStatement;
struct sqlite3_stmt;

class SqliteResultSet {
public:
    explicit SqliteResultSet(std::unique_ptr<SqliteStatement> statement);
    // A statement its connection keeps for the next query of the same text.
    explicit SqliteResultSet(std::shared_ptr<SqliteStatement> kept);
    ~SqliteResultSet();

    // Moves to the next row; false at the end or on an error (see hadError()).
    bool next();
    bool hadError() const { return error_; }
    void close();

    int columnCount() const;
    int columnIndex(const QString& name) const; // -1 when unknown
    bool columnIsNull(int column) const;
    QVariant value(int column) const;
    QString stringForColumn(int column) const; // null text for NULL
    qint64 longForColumn(int column) const; // 0 for NULL or non-numbers
    // The integer in a column, or fallback when it is NULL or empty text.
    qint64 intOrDefault(int column, qint64 fallback) const;
    double doubleForColumn(int column) const;

    // The statement stepped, for readers that decode a row's columns in place
    // (nullptr once closed).
    sqlite3_stmt* handle() const;

    QVariant value(const QString& name) const { return value(columnIndex(name)); }
    QString stringForColumn(const QString& name) const { return stringForColumn(columnIndex(name)); }
    qint64 longForColumn(const QString& name) const { return longForColumn(columnIndex(name)); }

private:
    std::shared_ptr<SqliteStatement> statement_;
    mutable QHash<QString, int> names_;
    bool error_ = false;
};
