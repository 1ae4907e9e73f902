#include "shell/Detached.h"

#include "harness/TestSupport.h"

#include <QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Throws once the event loop has turned, as work does after its first await.
QCoro::Task<int> failsLater(bool* resumed)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
    *resumed = true;
    throw std::runtime_error("the store was not there");
}

QCoro::Task<void> failsAtOnce()
{
    throw std::runtime_error("no engine");
    co_return;
}

} // namespace

// Work nobody awaits that fails says so in the log, whether it fails at once
// or after an await; work that succeeds says nothing.
TEST(Detached, WhatWorkNobodyAwaitsThrowsIsLogged)
{
    testsupport::LogCapture log;
    bool resumed = false;
    shell::detach(failsLater(&resumed), QStringLiteral("[Test] reading the history"));
    shell::detach(failsAtOnce(), QStringLiteral("[Test] saving"));
    EXPECT_TRUE(log.contains(QStringLiteral("[Test] saving failed: no engine")))
        << log.lines().join('\n').toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return resumed; }));
    EXPECT_TRUE(log.contains(QStringLiteral("[Test] reading the history failed: the store was not there")))
        << log.lines().join('\n').toStdString();
    const qsizetype before = log.lines().size();
    shell::detach([]() -> QCoro::Task<void> { co_return; }(), QStringLiteral("[Test] nothing"));
    EXPECT_EQ(log.lines().size(), before);
}
