#include "im/base/ObservableListBinding.h"

#include "harness/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Plain texts stand for the records a provider keeps.
using Row = QString;

Row row(const char* id)
{
    return QString::fromLatin1(id);
}

ListRow toRow(const Row& r)
{
    ListRow out;
    out.key = r;
    out.set(Qt::DisplayRole, r);
    return out;
}

QStringList ids(const ListModel& model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append(model.rowAt(i)->key.toString());
    return out;
}

QStringList ids(const NSMutableArrayObservableEx<Row>& list)
{
    QStringList out;
    for (const Row& r : list.getDataList())
        out.append(r);
    return out;
}
} // namespace

TEST(ObservableListBinding, ReplaysEachChangeOnOneRow)
{
    NSMutableArrayObservableEx<Row> list;
    list.putDataList(QList<Row> { row("a"), row("b") }, false);
    ListModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto binding = std::make_unique<ObservableListBinding<Row>>(list, &model, toRow);
    EXPECT_EQ(ids(model), ids(list));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    const std::function<void()> changes[] = {
        [&] { list.add(0, row("c")); },
        [&] { list.add(row("d")); },
        [&] { list.set(1, row("a2")); },
        [&] { list.remove(2, true); },
    };
    for (const auto& change : changes) {
        change();
        EXPECT_EQ(ids(model), ids(list));
    }
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 3);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 2);

    // A silent change shows with the next refill notice.
    list.add(row("e"), false);
    list.notifyObservers(ChangeKind::Refreshed, QVariant());
    EXPECT_EQ(ids(model), ids(list));
    list.clear(true);
    EXPECT_EQ(model.rowCount(), 0);

    binding.reset();
    list.add(row("f"));
    EXPECT_EQ(model.rowCount(), 0) << "a binding that went no longer changes the model";
}
