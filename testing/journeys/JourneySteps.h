#pragma once
// The steps the journeys share: one local world per test with the programs
// started on it (each user an app of its own), logging in from the first
// start, befriending by e-mail through the screens, and opening and writing
// in a chat. Every step fails the running test when the app does not follow.
#include "JourneyApp.h"
#include "harness/LocalWorldTest.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace journeys {

inline const QString kDemoEmail = QStringLiteral("demo@tolvana.app");
inline const QString kCode = QStringLiteral("123456");

// The first start's onboarding, skipped as a person in a hurry does.
void skipOnboarding(JourneyApp& app);
// Starts the program and logs the user in from the first start; false
// (with the test's failure) when that does not work.
bool startLoggedIn(JourneyApp& app, const QString& email);
// Logs in from the login page with the e-mail and the code, to the finance tab.
void logIn(JourneyApp& app, const QString& email);
// The texts of a list's rows.
QStringList rowTexts(JourneyApp& app, const QString& list);
// A row whose text holds `text`.
JourneyApp::RowTest holding(const QString& text);
// `asker` finds `answerer` by mail from the Messages tab and asks to be
// friends with a greeting; `answerer` opens the request from its Messages tab
// and accepts it with the button drawn in the request's row.
void befriend(JourneyApp& asker, JourneyApp& answerer, const QString& answererEmail, const QString& greeting);
// Opens the chat titled `title` from the Messages tab.
void openChat(JourneyApp& app, const QString& title);
// Types a message in the open chat and sends it with the return key.
void say(JourneyApp& app, const QString& text);
// `owner` makes a group from the Messages tab's "+" menu with these friends
// (by the names their rows show); its chat opens. The group's name.
QString makeGroup(JourneyApp& owner, const QStringList& members);

// One local world for the journeys of this program.
class JourneyFixture : public testsupport::LocalWorldTest {
protected:
    void SetUp() override
    {
        LocalWorldTest::SetUp();
        if (!HasFatalFailure())
            ASSERT_TRUE(home_.isValid());
    }
    void TearDown() override
    {
        // Nothing the program did may have gone off loopback.
        for (JourneyApp* app : apps()) {
            EXPECT_EQ(app->outsideAttempts(), QStringList()) << "what the program tried to reach off loopback";
            if (HasFailure())
                std::cerr << "The program said:\n" << app->output().right(6000).toStdString() << std::endl;
        }
    }

    // Starts the program on the world, with this test's home.
    JourneyApp& launch(const QString& journey)
    {
        app_ = std::make_unique<JourneyApp>(journey, world().configPath(), home_.path());
        return *app_;
    }
    // Another user's program on the same world, with a home of its own.
    JourneyApp& launchAnother(const QString& journey)
    {
        auto home = std::make_unique<QTemporaryDir>();
        others_.push_back(std::make_unique<JourneyApp>(journey, world().configPath(), home->path()));
        homes_.push_back(std::move(home));
        return *others_.back();
    }
    std::vector<JourneyApp*> apps() const
    {
        std::vector<JourneyApp*> all;
        if (app_)
            all.push_back(app_.get());
        for (const auto& other : others_)
            all.push_back(other.get());
        return all;
    }

    // The steps below, named here so that the tests find them beside the fixture's own.
    static void skipOnboarding(JourneyApp& app) { journeys::skipOnboarding(app); }
    static bool startLoggedIn(JourneyApp& app, const QString& email) { return journeys::startLoggedIn(app, email); }
    bool startLoggedIn(const QString& journey, const QString& email = kDemoEmail)
    {
        return startLoggedIn(launch(journey), email);
    }

    static void logIn(JourneyApp& app, const QString& email) { journeys::logIn(app, email); }

    // Ada, Bob and Carol, each on an app of their own ("<prefix>-ada", ...),
    // Bob and Carol become Ada's friends; none (with the test's failure) when
    // that does not work.
    struct Trio {
        JourneyApp *ada, *bob, *carol;
    };
    std::optional<Trio> startAdaWithTwoFriends(const QString& prefix)
    {
        if (!startLoggedIn(prefix + QStringLiteral("-ada"), QStringLiteral("ada@tolvana.app")))
            return std::nullopt;
        Trio trio { app_.get(), &launchAnother(prefix + QStringLiteral("-bob")),
            &launchAnother(prefix + QStringLiteral("-carol")) };
        for (auto [app, email] :
            { std::pair { trio.bob, "bob@tolvana.app" }, std::pair { trio.carol, "carol@tolvana.app" } }) {
            if (!startLoggedIn(*app, QLatin1String(email)))
                return std::nullopt;
            befriend(*trio.ada, *app, QLatin1String(email), QStringLiteral("hi, it's Ada"));
            if (HasFatalFailure())
                return std::nullopt;
        }
        return trio;
    }

    QTemporaryDir home_;
    std::unique_ptr<JourneyApp> app_;
    std::vector<std::unique_ptr<QTemporaryDir>> homes_;
    std::vector<std::unique_ptr<JourneyApp>> others_;
};

} // namespace journeys
