#pragma once
// The bare side of the database benchmarks: a statement's rows stepped over as
// plainly as SQLite allows, every column of each row read as text.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace benchbare {

// Steps the statement to its end, reading every column of each row and then
// calling row(statement); the number of rows. Leaves resetting to the caller.
template <class F> int stepEveryColumn(sqlite3_stmt* statement, F&& row)
{
    int rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        row(statement);
    }
    return rows;
}

inline int stepEveryColumn(sqlite3_stmt* statement)
{
    return stepEveryColumn(statement, [](sqlite3_stmt*) { });
}

} // namespace benchbare
