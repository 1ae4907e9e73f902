#pragma once
// Shared set-up of the IM REST tests: a loopback fake endpoint, a recorder of
// what the client shows, and a logged-in user whose IM token the fake knows.
#include "app/LanguageManager.h"
#include "harness/TestSupport.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"
#include "im/base/AppHooks.h"
#include "im/rest/ImTokenSource.h"
#include "im/rest/RestOutcome.h"
#include "im/rest/RestUi.h"
#include "os/Config.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace resttest {

inline const QString kUid = QStringLiteral("400001");
inline const QString kToken = QStringLiteral("im-token-of-400001-secret");

class RecordingUi : public RestUi {
public:
    RecordingUi() { RestUi::setCurrent(this); }
    ~RecordingUi() override { RestUi::setCurrent(nullptr); }
    void showHud(QWidget*) override { events.append(QStringLiteral("hud+")); }
    void hideHud(QWidget*) override { events.append(QStringLiteral("hud-")); }
    void showAlertAndGotoLogin(const QString& title, const QString& content) override
    {
        events.append(QStringLiteral("relogin:") + title + u'|' + content);
    }
    void showAlert(const QString& title, const QString& content, const QString& button) override
    {
        events.append(QStringLiteral("alert:") + title + u'|' + content + u'|' + button);
    }
    QStringList events;
};

// One completion's arguments, and how many times it was called.
template <typename T> struct Outcome {
    int calls = 0;
    bool success = false;
    T value {};
    RestOutcome outcome = RestOutcome::Ok;
};

class RestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        rest.addUser(
            QJsonObject { { "user_uid", kUid }, { "nickname", "Me" }, { "user_mail", "me@example.org" } }, kToken);
        ImTokenSource::setProvider([] { return ImCredentials { true, kUid, kToken }; });
        // The alerts and errors carry the app's texts.
        LanguageManager::provideAppTexts();
    }
    void TearDown() override
    {
        ImTokenSource::setProvider(nullptr);
        AppHooks::setLocalizedStringProvider({});
    }

    QString url() const { return server.baseUrl() + fakehttp::FakeImRest::kPath; }

    fakehttp::HttpServer server;
    fakehttp::FakeImRest rest { server };
    RecordingUi ui;
};

} // namespace resttest
