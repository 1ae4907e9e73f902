#include "harness/TestSupport.h"
#include "im/base/AlarmDto.h"
#include "im/base/ObservableListBinding.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
using Row = std::shared_ptr<AlarmDto>;

Row row(const QString& id)
{
    auto r = std::make_shared<AlarmDto>();
    r->setDataId(id);
    return r;
}

ListRow toRow(const Row& r)
{
    ListRow out;
    out.key = r->dataId();
    out.values.insert(Qt::DisplayRole, r->dataId());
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
        out.append(r->dataId());
    return out;
}
} // namespace

TEST(ObservableList, EveryNoticeCarriesTheIndexOfItsRow)
{
    NSMutableArrayObservableEx<Row> list;
    QList<std::pair<int, qsizetype>> seen;
    int plainCalls = 0;
    const ObserverHandle indexed = makeObserver(IndexedObserverCallback(
        [&](const QVariant& kind, const QVariant&, qsizetype index) { seen.append({ kind.toInt(), index }); }));
    const ObserverHandle plain = makeObserver([&](const QVariant&, const QVariant&) { ++plainCalls; });
    list.addObserver(indexed);
    list.addObserver(plain);

    list.add(row("a"));
    list.add(row("b"));
    list.add(1, row("c"));
    list.set(2, row("b2"));
    list.remove(0, true);
    list.putDataList(QList<Row> { row("x"), row("y") }, true);
    list.notifyObservers(ChangeKind::Refreshed, QVariant());
    list.clear(true);

    const QList<std::pair<int, qsizetype>> expected {
        { ChangeKind::Added, 0 },    { ChangeKind::Added, 1 },     { ChangeKind::Added, 1 },
        { ChangeKind::Replaced, 2 }, { ChangeKind::Removed, 0 },   { ChangeKind::Added, 0 },
        { ChangeKind::Added, 1 },    { ChangeKind::Refreshed, -1 }, { ChangeKind::Cleared, -1 },
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(plainCalls, expected.size()) << "observers without an index still hear every notice";
}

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
