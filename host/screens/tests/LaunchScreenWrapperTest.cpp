#include "screens/LaunchScreenWrapper.h"

#include "harness/TestSupport.h"
#include "ui/ApplicationWindow.h"

#include <QPushButton>
#include <gtest/gtest.h>

TEST(LaunchScreenWrapper, CoversAViewAgainAndAgainAndKeepsTheCover)
{
    QWidget login;
    login.resize(ApplicationWindow::kWidth, ApplicationWindow::kHeight);
    auto* button = new QPushButton(QStringLiteral("登录"), &login);
    button->setObjectName(QStringLiteral("login.button"));
    button->setGeometry(40, 400, 310, 44);

    auto wrapper = std::make_unique<LaunchScreenWrapper>();
    QPointer<QWidget> cover = wrapper->launchView();
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->objectName(), "launchScreen.cover");

    for (int round = 0; round < 2; ++round) {
        button->raise();
        wrapper->show(&login);
        EXPECT_EQ(cover->parentWidget(), &login) << round;
        EXPECT_EQ(cover->geometry(), login.rect()) << round;
        EXPECT_EQ(login.childAt(login.rect().center()), cover.data()) << "in front of the login screen, " << round;
        if (round == 0) {
            const QImage shot = testsupport::screenshot(&login, QStringLiteral("launch-cover"));
            ASSERT_FALSE(shot.isNull());
        }
        wrapper->hide();
        EXPECT_FALSE(cover->parentWidget()) << round;
        EXPECT_EQ(login.childAt(button->geometry().center()), button) << round;
        EXPECT_TRUE(cover) << "the wrapper keeps the cover";
    }
    wrapper->hide();
    EXPECT_TRUE(cover) << "hiding twice is harmless";

    // A covered view that goes away takes the cover with it; the next show
    // makes a new one, and the wrapper frees what it holds.
    {
        QWidget other;
        other.resize(100, 100);
        wrapper->show(&other);
    }
    EXPECT_FALSE(cover);
    QWidget again;
    again.resize(100, 100);
    wrapper->show(&again);
    QPointer<QWidget> second = wrapper->launchView();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->parentWidget(), &again);
    wrapper->hide();
    wrapper.reset();
    EXPECT_FALSE(second);
}
