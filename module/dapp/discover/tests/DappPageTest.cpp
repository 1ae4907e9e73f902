// The discover tab over a directory that fails to come: it says the load
// failed and loads again from the retry, instead of a spinner for ever.
#include "dapp/discover/DappPage.h"

#include "harness/TestSupport.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "veneer/Engine.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(DappPage, AFailedDirectorySaysSoAndLoadsAgainFromItsRetry)
{
    veneer::Engine engine { QStringLiteral("discover_tab") };
    QWidget window;
    window.resize(390, 844);
    int fetches = 0;
    discover::DappPage* page = nullptr;
    {
        veneer::EngineContext::Scope scope(engine.context());
        discover::DappPage::Ports ports;
        ports.fetch = [&fetches]() -> QCoro::Task<std::optional<QJsonValue>> {
            // The first load fails; the retry's answers.
            if (++fetches == 1)
                co_return std::nullopt;
            co_return QJsonValue(QJsonObject {});
        };
        page = new discover::DappPage(nullptr, std::move(ports));
        auto* root = new shell::Navigator(page, &window);
        root->resize(390, 844);
        shell::ShellContext::setNavigator(root);
    }
    window.show();
    QWidget* failed = page->findChild<QWidget*>(QStringLiteral("discover.failed"));
    ASSERT_NE(failed, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return failed->isVisible(); }));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("discover.loading"))->isVisible()) << "no spinner for ever";
    EXPECT_EQ(failed->findChild<QLabel*>(QStringLiteral("status.message"))->text(), QStringLiteral("加载失败"));
    testsupport::screenshot(page, QStringLiteral("dapp-discover-load-failed"));
    failed->findChild<QPushButton*>(QStringLiteral("status.button"))->click();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return page->findChild<QWidget*>(QStringLiteral("discover.scroll"))->isVisible(); }));
    EXPECT_EQ(fetches, 2);
    EXPECT_FALSE(failed->isVisible());
}
