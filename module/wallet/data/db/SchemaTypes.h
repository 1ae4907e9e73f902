#pragma once
// Compile-time description of one table, generated from schema.json.
#include <cstring>

enum class ColumnType { Integer, Text, DateTime };

struct ColumnMeta {
    const char* name; // SQL column, lower snake case
    const char* field; // record field, lower camel case
    ColumnType type;
    bool nullable;
    const char* defaultSql; // nullptr when the column has no default
    bool autoIncrement;
    bool unique;
    bool tablePrimaryKey; // declared as the table's primary key (text keys)

    // Must be given on insert: not null, no default, not assigned by SQLite.
    bool requiredOnInsert() const { return !nullable && !defaultSql && !autoIncrement; }
};

struct TableMeta {
    const char* name;
    const char* getter;
    const char* tableClass;
    const char* record;
    const char* dao;
    const ColumnMeta* columns;
    int columnCount;

    int indexOfField(const char* field) const
    {
        for (int i = 0; i < columnCount; ++i)
            if (std::strcmp(columns[i].field, field) == 0)
                return i;
        return -1;
    }
};
