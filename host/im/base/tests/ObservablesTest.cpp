#include "harness/TestSupport.h"
#include "im/base/BBSAlarmDataObservable.h"
#include "im/base/NSMutableArrayObservableEx.h"
#include "im/base/NotificationCenterFactory.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {
using Row = std::shared_ptr<AlarmDto>;

Row row(const QString& id)
{
    auto r = std::make_shared<AlarmDto>();
    r->setDataId(id);
    return r;
}

// Records every (kind, row id) an observer is told, with the thread it ran on.
struct Recorder {
    struct Call {
        int kind;
        QString id;
        QThread* thread;
        bool operator==(const Call& o) const { return kind == o.kind && id == o.id; }
    };
    std::vector<Call> calls;
    ObserverHandle handle = makeObserver([this](const QVariant& first, const QVariant& data) {
        const Row r = data.value<Row>();
        calls.push_back({ first.toInt(), r ? r->dataId() : QStringLiteral("-"), QThread::currentThread() });
    });
};
}

TEST(ObservableList, ChangeKindsAndTheirExtras)
{
    NSMutableArrayObservableEx<Row> list;
    Recorder rec;
    list.addObserver(rec.handle);

    const Row a = row(QStringLiteral("a")), b = row(QStringLiteral("b")), c = row(QStringLiteral("c"));
    list.add(a);
    list.add(0, b);
    list.add(c, false);
    list.set(2, row(QStringLiteral("c2")));
    EXPECT_EQ(list.remove(0, true), b);
    list.notifyObservers(ChangeKind::Refreshed, QVariant());
    list.clear(true);
    list.add(a, false);
    list.clear(false);

    const std::vector<Recorder::Call> expected {
        { ChangeKind::Added, QStringLiteral("a"), nullptr },
        { ChangeKind::Added, QStringLiteral("b"), nullptr },
        { ChangeKind::Replaced, QStringLiteral("c2"), nullptr },
        { ChangeKind::Removed, QStringLiteral("b"), nullptr },
        { ChangeKind::Refreshed, QStringLiteral("-"), nullptr },
        { ChangeKind::Cleared, QStringLiteral("-"), nullptr },
    };
    EXPECT_EQ(rec.calls, expected);
    EXPECT_EQ(list.count(), 0);
}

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

    list.add(row(QStringLiteral("a")));
    list.add(row(QStringLiteral("b")));
    list.add(1, row(QStringLiteral("c")));
    list.set(2, row(QStringLiteral("b2")));
    list.remove(0, true);
    list.putDataList(QList<Row> { row(QStringLiteral("x")), row(QStringLiteral("y")) }, true);
    list.notifyObservers(ChangeKind::Refreshed, QVariant());
    list.clear(true);

    const QList<std::pair<int, qsizetype>> expected {
        { ChangeKind::Added, 0 },
        { ChangeKind::Added, 1 },
        { ChangeKind::Added, 1 },
        { ChangeKind::Replaced, 2 },
        { ChangeKind::Removed, 0 },
        { ChangeKind::Added, 0 },
        { ChangeKind::Added, 1 },
        { ChangeKind::Refreshed, -1 },
        { ChangeKind::Cleared, -1 },
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(plainCalls, expected.size()) << "observers without an index still hear every notice";
}

TEST(ObservableList, InvalidIndexesChangeNothingAndNotifyNobody)
{
    NSMutableArrayObservableEx<Row> list;
    list.putDataList(QList<Row> { row(QStringLiteral("a")) }, false);
    Recorder rec;
    list.addObserver(rec.handle);
    testsupport::LogCapture log;

    EXPECT_EQ(list.remove(1, true), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("[NSMutableArrayObservable] 无效的index=1")));
    list.set(5, row(QStringLiteral("x")));
    list.add(7, row(QStringLiteral("y")));
    EXPECT_EQ(list.get(3), nullptr);
    list.putDataList(std::nullopt, true);
    EXPECT_TRUE(log.contains(QStringLiteral("[NSMutableArrayObservable] 参数newDatas的数组是nil!!!")));

    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.get(0)->dataId(), QStringLiteral("a"));
    EXPECT_EQ(list.indexOf(row(QStringLiteral("a"))), -1) << "rows are equal by identity";
    EXPECT_EQ(list.indexOf(list.get(0)), 0);
    EXPECT_TRUE(rec.calls.empty());
}

TEST(ObservableList, RefillNotifiesOncePerNewRowOnly)
{
    NSMutableArrayObservableEx<Row> list;
    list.putDataList(QList<Row> { row(QStringLiteral("old")) }, false);
    Recorder rec;
    list.addObserver(rec.handle);

    list.putDataList(QList<Row> {}, true);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(list.count(), 0);

    list.putDataList(QList<Row> { row(QStringLiteral("1")), row(QStringLiteral("2")), row(QStringLiteral("3")) }, true);
    const std::vector<Recorder::Call> expected { { 1, QStringLiteral("1"), nullptr },
        { 1, QStringLiteral("2"), nullptr }, { 1, QStringLiteral("3"), nullptr } };
    EXPECT_EQ(rec.calls, expected);

    // refilling with its own live list keeps the rows
    list.putDataList(list.getDataList(), false);
    EXPECT_EQ(list.count(), 3);
}

TEST(ObservableList, ObserversAreASetByIdentity)
{
    NSMutableArrayObservableEx<Row> list;
    Recorder rec, other;
    list.addObserver(rec.handle);
    list.addObserver(rec.handle);
    list.addObserver(nullptr);
    list.addObserver(other.handle);
    EXPECT_EQ(list.observers().getObservers().size(), 2);

    list.add(row(QStringLiteral("a")));
    EXPECT_EQ(rec.calls.size(), 1u);
    list.removeObserver(rec.handle);
    list.add(row(QStringLiteral("b")));
    EXPECT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(other.calls.size(), 2u);
    list.removeAllObservers();
    list.add(row(QStringLiteral("c")));
    EXPECT_EQ(other.calls.size(), 2u);
}

TEST(ObservableList, BackgroundChangesReachObserversOnTheMainThreadLater)
{
    auto list = std::make_unique<NSMutableArrayObservableEx<Row>>();
    Recorder rec;
    list->addObserver(rec.handle);
    std::atomic<bool> deliveredBeforeReturn = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        list->add(row(QStringLiteral("a")));
        list->add(row(QStringLiteral("b")));
        deliveredBeforeReturn = false;
    }));
    worker->start();
    worker->wait();
    EXPECT_FALSE(deliveredBeforeReturn);
    EXPECT_TRUE(rec.calls.empty()) << "nothing is delivered before the main queue runs";
    ASSERT_TRUE(testsupport::runUntil([&] { return rec.calls.size() == 2; }));
    EXPECT_EQ(rec.calls[0].id, QStringLiteral("a"));
    EXPECT_EQ(rec.calls[1].id, QStringLiteral("b"));
    for (const auto& call : rec.calls)
        EXPECT_EQ(call.thread, QThread::currentThread());

    // a list released while its delivery is queued: the delivery does nothing
    worker.reset(QThread::create([&] { list->add(row(QStringLiteral("c"))); }));
    worker->start();
    worker->wait();
    list.reset();
    testsupport::drainEvents();
    EXPECT_EQ(rec.calls.size(), 2u);
}

TEST(BBSAlarmDataObservable, HoldsOneRowAndCallsItsObserverAtOnce)
{
    BBSAlarmDataObservable forum;
    int calls = 0;
    forum.setObserver([&](const QVariant& first, const QVariant& data) {
        EXPECT_FALSE(first.isValid());
        EXPECT_EQ(data.value<Row>(), forum.data());
        ++calls;
    });
    EXPECT_EQ(forum.getFlagNum(), 0);
    forum.resetFlagNum();
    EXPECT_EQ(calls, 0);

    forum.setData(QStringLiteral("World"), QStringLiteral("hi"), QDateTime::fromSecsSinceEpoch(1), QStringLiteral("-1"),
        QStringLiteral("12"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(forum.getFlagNum(), 12);
    EXPECT_EQ(forum.data()->dataId(), QStringLiteral("-1"));
    forum.resetFlagNum();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(forum.data()->flagNum(), QStringLiteral("0"));
    forum.setObserver(nullptr);
    forum.resetFlagNum();
    EXPECT_EQ(calls, 2);
}

TEST(NotificationCenterFactory, PostsTheNamedNotificationsWithTheirObjects)
{
    int owner = 0;
    std::vector<std::pair<QString, QVariant>> seen;
    const auto handler
        = [&](const Notification& n) { seen.emplace_back(n.name, NotificationCenterFactory::postedObject(n)); };
    NotificationCenterFactory::processCompleteFriendReq_ADD(&owner, handler);
    NotificationCenterFactory::groupNameChanged_ADD(&owner, handler);
    NotificationCenterFactory::refreshMainPageTotalUnread_ADD(&owner, handler);
    NotificationCenterFactory::revokeCMDRecieved_ADD(&owner, handler);
    NotificationCenterFactory::friendRemarkChanged_ADD(&owner, handler);

    testsupport::LogCapture log;
    NotificationCenterFactory::processCompleteFriendReq_POST(QStringLiteral("400123"));
    NotificationCenterFactory::groupNameChanged_POST(QStringLiteral("7"), QStringLiteral("新名字"));
    NotificationCenterFactory::refreshMainPageTotalUnread_POST();
    NotificationCenterFactory::revokeCMDRecieved_POST(QStringLiteral("fp-cmd"), QStringLiteral("fp-msg"));
    auto friendUser = std::make_shared<UserEntity>();
    NotificationCenterFactory::friendRemarkChanged_POST(friendUser);
    NotificationCenterFactory::blockUserComplete_POST(QStringLiteral("1")); // nobody listens

    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].first, QStringLiteral("__NC_For_ProcessCompleteFriendReq__"));
    const QVariantMap req = seen[0].second.toMap();
    EXPECT_EQ(req.value(QStringLiteral("uid")), QVariant(QStringLiteral("400123")));
    EXPECT_EQ(req.value(QStringLiteral("msgType")).typeId(), QMetaType::Int);
    EXPECT_EQ(req.value(QStringLiteral("msgType")).toInt(), 1);
    EXPECT_EQ(seen[1].first, QStringLiteral("__NC_For_GroupNameChanged__"));
    EXPECT_EQ(seen[1].second.toMap().value(QStringLiteral("newGroupName")), QVariant(QStringLiteral("新名字")));
    EXPECT_TRUE(log.contains(QStringLiteral("【群名称更新】开始广播通知群名称被修改了。(gid=7，newGroupName=新名字)")));
    EXPECT_EQ(seen[2].first, QStringLiteral("__NC_For_Refresh_TotalUnread__"));
    EXPECT_FALSE(seen[2].second.isValid());
    EXPECT_EQ(seen[3].first, QStringLiteral("__NC_For_RevokeCMDRecieved__"));
    EXPECT_EQ(seen[3].second.value<RevokeCMDRecievedDTO>().fpForRMessage, QStringLiteral("fp-msg"));
    EXPECT_EQ(seen[4].second.value<std::shared_ptr<UserEntity>>(), friendUser);

    NotificationCenterFactory::groupNameChanged_REMOVE(&owner);
    NotificationCenterFactory::groupNameChanged_POST(QStringLiteral("7"), QStringLiteral("x"));
    NotificationCenterFactory::refreshMainPageTotalUnread_POST();
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[5].first, QStringLiteral("__NC_For_Refresh_TotalUnread__"));
    NotificationCenterFactory::processCompleteFriendReq_REMOVE(&owner);
    NotificationCenterFactory::refreshMainPageTotalUnread_REMOVE(&owner);
    NotificationCenterFactory::revokeCMDRecieved_REMOVE(&owner);
    NotificationCenterFactory::friendRemarkChanged_REMOVE(&owner);
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(QStringLiteral("__NC_For_Refresh_TotalUnread__")), 0);
}
