#include "os/NotificationCenter.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

TEST(NotificationCenter, DeliversByNameAndSenderUntilRemoved)
{
    auto& nc = NotificationCenter::defaultCenter();
    int sender = 0, other = 0;
    QStringList seen;
    const auto any = nc.addObserver(
        QStringLiteral("n.test"), nullptr, [&](const Notification& n) { seen << n.userInfo.value("k").toString(); });
    const auto fromSender = nc.addObserver(
        QStringLiteral("n.test"), &sender, [&](const Notification&) { seen << QStringLiteral("sender"); });
    nc.post(QStringLiteral("n.test"), &sender, { { "k", "a" } });
    nc.post(QStringLiteral("n.test"), &other, { { "k", "b" } });
    nc.post(QStringLiteral("n.other"), &sender, { { "k", "c" } });
    EXPECT_EQ(seen, (QStringList { "a", "sender", "b" })) << "synchronous, in order of adding";

    nc.removeObserver(fromSender);
    nc.removeObserver(any);
    seen.clear();
    nc.post(QStringLiteral("n.test"), &sender);
    EXPECT_TRUE(seen.isEmpty());
}

TEST(NotificationCenter, DeliversOnThePostingThreadAndRemovesByOwner)
{
    auto& nc = NotificationCenter::defaultCenter();
    int owner = 0;
    std::thread::id deliveredOn;
    nc.addObserver(
        QStringLiteral("n.thread"), nullptr, [&](const Notification&) { deliveredOn = std::this_thread::get_id(); },
        &owner);
    std::thread::id poster;
    std::thread t([&] {
        poster = std::this_thread::get_id();
        nc.post(QStringLiteral("n.thread"));
    });
    t.join();
    EXPECT_EQ(deliveredOn, poster);
    nc.removeObservers(&owner);
    EXPECT_EQ(nc.observerCount(QStringLiteral("n.thread")), 0);
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled)
{
    auto& nc = NotificationCenter::defaultCenter();
    NotificationCenter::Token second = 0;
    int secondCalls = 0;
    const auto first
        = nc.addObserver(QStringLiteral("n.remove"), nullptr, [&](const Notification&) { nc.removeObserver(second); });
    second = nc.addObserver(QStringLiteral("n.remove"), nullptr, [&](const Notification&) { ++secondCalls; });
    nc.post(QStringLiteral("n.remove"));
    EXPECT_EQ(secondCalls, 0);
    nc.removeObserver(first);
}
