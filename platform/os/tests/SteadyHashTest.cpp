#include "os/SteadyHash.h"

#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {
using Table = tables::SteadyHash<QString, int>;

// Every entry of the reference is found with its value, and a walk meets
// each entry once.
void expectSame(const Table& table, const std::map<QString, int>& reference)
{
    ASSERT_EQ(table.size(), qsizetype(reference.size()));
    for (const auto& [key, value] : reference) {
        const int* found = table.find(key);
        ASSERT_NE(found, nullptr) << qPrintable(key);
        ASSERT_EQ(*found, value) << qPrintable(key);
    }
    std::map<QString, int> walked;
    table.forEach([&](const QString& key, const int& value) { EXPECT_TRUE(walked.emplace(key, value).second); });
    EXPECT_EQ(walked, reference);
}
}

// Entries keep moving to a new table while others are added, replaced,
// taken and removed (the one about to move among them): through several
// growths and shrinks nothing is lost, duplicated or left with an old value.
TEST(SteadyHash, KeepsEveryEntryWhileItGrowsAndShrinks)
{
    Table table;
    std::map<QString, int> reference;
    std::mt19937 random(7);
    const auto phase = [&](int operations, int keys, int insertPercent) {
        for (int i = 0; i < operations; ++i) {
            const QString key = QString::number(random() % keys);
            if (int(random() % 100) < insertPercent) {
                const int value = int(random() % 1000);
                table.insert(key, value);
                reference[key] = value;
            } else if (random() % 2) {
                const auto taken = table.take(key);
                const auto it = reference.find(key);
                ASSERT_EQ(taken.has_value(), it != reference.end()) << qPrintable(key);
                if (taken) {
                    ASSERT_EQ(*taken, it->second);
                    reference.erase(it);
                }
            } else {
                ASSERT_EQ(table.remove(key), reference.erase(key) == 1) << qPrintable(key);
            }
            if (i % 9973 == 0)
                expectSame(table, reference);
        }
        expectSame(table, reference);
    };
    phase(60000, 40000, 90); // grows, replacing some
    phase(60000, 40000, 50); // churns at its size
    phase(120000, 40000, 5); // shrinks
    for (int i = 0; i < 40000; ++i)
        table.remove(QString::number(i));
    reference.clear();
    expectSame(table, reference);
    EXPECT_LE(table.capacity(), qsizetype(2 * Table::kSmall)) << "an emptied table gives its buckets back";

    // Grown again after a clear, from nothing.
    table.clear();
    for (int i = 0; i < 5000; ++i)
        table.insert(QString::number(i), i);
    EXPECT_EQ(table.value(QStringLiteral("4999")), 4999);
    EXPECT_EQ(table.value(QStringLiteral("5000"), -1), -1);
    EXPECT_EQ(table.size(), 5000);
}

// While a growth moves entries, the entry due to move next is the first one a
// walk meets: taking exactly that one, again and again, loses no other.
TEST(SteadyHash, TakingTheEntryDueToMoveNextLosesNoOther)
{
    Table table;
    std::map<QString, int> reference;
    int next = 0;
    const auto add = [&] {
        const QString key = QString::number(next);
        table.insert(key, next);
        reference[key] = next++;
    };
    qsizetype buckets = 0;
    do {
        buckets = table.capacity();
        add();
    } while (next < 1000 || table.capacity() <= buckets);
    for (int i = 0; i < 200; ++i) {
        QString first;
        table.forEach([&](const QString& key, const int&) {
            if (first.isEmpty())
                first = key;
        });
        ASSERT_TRUE(table.remove(first));
        reference.erase(first);
        add();
    }
    expectSame(table, reference);
}
