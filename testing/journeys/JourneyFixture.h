#pragma once
// The journeys' fixture: one local world per journey, the programs on it with
// homes of their own, the first start's login, and small readers of lists.
#include "JourneyApp.h"
#include "harness/LocalWorldTest.h"
#include "harness/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <vector>

namespace journeys {

inline const QString kDemoEmail = QStringLiteral("demo@tolvana.app");
inline const QString kCode = QStringLiteral("123456");

// One local world for the journeys of this program.
class Journey : public testsupport::LocalWorldTest {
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

    // The first start's onboarding, skipped as a person in a hurry does.
    static void skipOnboarding(JourneyApp& app)
    {
        ASSERT_TRUE(app.waitFor("onboarding.skipButton")) << app.error().toStdString();
        ASSERT_TRUE(app.shot("onboarding"));
        ASSERT_TRUE(app.tap("onboarding.skipButton")) << app.error().toStdString();
    }

    // Starts the program and logs the user in from the first start; false
    // (with the test's failure) when that does not work.
    static bool startLoggedIn(JourneyApp& app, const QString& email)
    {
        [&] {
            ASSERT_TRUE(app.start()) << app.error().toStdString();
            skipOnboarding(app);
            if (!::testing::Test::HasFatalFailure())
                logIn(app, email);
        }();
        return !::testing::Test::HasFatalFailure();
    }
    bool startLoggedIn(const QString& journey, const QString& email = kDemoEmail)
    {
        return startLoggedIn(launch(journey), email);
    }

    // Logs in from the login page with the e-mail and the code, to the finance tab.
    static void logIn(JourneyApp& app, const QString& email)
    {
        ASSERT_TRUE(app.waitFor("login.emailField")) << app.error().toStdString();
        ASSERT_TRUE(app.shot("login-page"));
        ASSERT_TRUE(app.type("login.emailField", email)) << app.error().toStdString();
        ASSERT_TRUE(app.tap("login.sendCodeButton")) << app.error().toStdString();
        ASSERT_TRUE(app.type("login.codeField", kCode)) << app.error().toStdString();
        ASSERT_TRUE(app.shot("login-filled"));
        ASSERT_TRUE(app.tap("login.loginButton")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("financeHeader")) << app.error().toStdString();
    }

    QTemporaryDir home_;
    std::unique_ptr<JourneyApp> app_;
    std::vector<std::unique_ptr<QTemporaryDir>> homes_;
    std::vector<std::unique_ptr<JourneyApp>> others_;
};

// The texts of the list's rows, in order.
inline QStringList rowTexts(JourneyApp& app, const QString& list)
{
    QStringList texts;
    for (const QJsonValue& row : app.find(list).value("rows").toArray())
        texts << row.toString();
    return texts;
}

// A row whose text holds `text`.
inline JourneyApp::RowTest holding(const QString& text)
{
    return [text](const QString& row, const QStringList&) { return row.contains(text); };
}

// The world's configuration with these start-up settings added (such as the
// host's own IM login, "nativeLogin"), written into dir.
inline QString withStartupSettings(const QString& worldConfig, const QTemporaryDir& dir, const QVariantMap& settings)
{
    QJsonObject config = QJsonDocument::fromJson(testsupport::readFile(worldConfig)).object();
    QJsonObject startup = config.value("startup").toObject();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        startup.insert(it.key(), QJsonValue::fromVariant(it.value()));
    config.insert("startup", startup);
    const QString path = dir.filePath(QStringLiteral("startup-settings.json"));
    testsupport::writeFile(path, QJsonDocument(config).toJson());
    return path;
}

} // namespace journeys

using journeys::Journey;
using journeys::JourneyApp;
