// The Cloud tab's home: only the switch between its two tabs works.
#include "harness/TestSupport.h"
#include "kyc/UboHomePage.h"

#include <QPushButton>
#include <QString>
#include <gtest/gtest.h>

TEST(UboHomePage, TheSwitchMovesBetweenTheTwoTabs)
{
    kyc::UboHomePage page;
    page.resize(390, 844);
    page.show();
    auto button = [&](const char* name) { return page.findChild<QPushButton*>(QLatin1String(name)); };
    // The tab on screen is the one whose own switch shows.
    const auto shown = [&] {
        const bool vesk = button("ubo.vesk.switchESOP")->isVisible();
        const bool esop = button("ubo.esop.switchVESK")->isVisible();
        return vesk == esop ? QStringLiteral("both or neither")
            : vesk          ? QStringLiteral("vesk")
                            : QStringLiteral("esop");
    };
    EXPECT_TRUE(page.showVeskTab());
    EXPECT_EQ(shown(), "vesk");
    testsupport::screenshot(&page, QStringLiteral("ubo-vesk"));
    button("ubo.vesk.switchVESK")->click(); // the shown tab's own segment does nothing
    EXPECT_TRUE(page.showVeskTab());
    EXPECT_EQ(shown(), "vesk");
    button("ubo.vesk.switchESOP")->click();
    EXPECT_FALSE(page.showVeskTab());
    EXPECT_EQ(shown(), "esop");
    testsupport::screenshot(&page, QStringLiteral("ubo-esop"));
    for (int i = 0; i < 4; ++i)
        button(QStringLiteral("ubo.esop.action%1").arg(i).toLatin1().constData())->click();
    EXPECT_FALSE(page.showVeskTab());
    EXPECT_EQ(shown(), "esop");
    button("ubo.esop.switchVESK")->click();
    EXPECT_TRUE(page.showVeskTab());
    EXPECT_EQ(shown(), "vesk");
}
