#pragma once
// Shared set-up of the file tests: the loopback file servlets beside the IM REST
// fake, a logged-in user whose IM token both know, and a recorder of what the
// senders show the user.
#include "app/LanguageManager.h"
#include "harness/TestSupport.h"
#include "httpfake/FakeFileServlets.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"
#include "im/base/AppHooks.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/PLoginInfo.h"
#include "im/files/FilePrompts.h"
#include "im/rest/HttpServiceFactory.h"
#include "im/rest/ImTokenSource.h"
#include "im/rest/RestUi.h"
#include "os/Config.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace filestest {

inline const QString kUid = QStringLiteral("400001");
inline const QString kToken = QStringLiteral("im-token-of-400001-secret");

class RecordingPrompts : public FilePrompts {
public:
    RecordingPrompts() { FilePrompts::setCurrent(this); }
    ~RecordingPrompts() override { FilePrompts::setCurrent(nullptr); }
    void toastWarn(const QString& text) override { events.append(QStringLiteral("toast:") + text); }
    void alertWarn(const QString& content, ViewController*) override
    {
        events.append(QStringLiteral("warn:") + content);
    }
    void alert(const QString& title, const QString& content, const QString& button, ViewController*) override
    {
        events.append(QStringLiteral("alert:") + title + u'|' + content + u'|' + button);
    }
    void showHud(QWidget*, const QString& text) override { events.append(QStringLiteral("hud+") + text); }
    void hideHud(QWidget*) override { events.append(QStringLiteral("hud-")); }
    QStringList events;
};

// The REST client's alerts are not what these tests look at.
class SilentRestUi : public RestUi {
public:
    SilentRestUi() { RestUi::setCurrent(this); }
    ~SilentRestUi() override { RestUi::setCurrent(nullptr); }
    void showHud(QWidget*) override { }
    void hideHud(QWidget*) override { }
    void showAlertAndGotoLogin(const QString&, const QString&) override { }
    void showAlert(const QString&, const QString&, const QString&) override { }
};

inline void logIn(const QString& uid, const QString& token)
{
    auto user = std::make_shared<UserEntity>();
    user->setUser_uid(uid);
    user->setToken(token);
    IMClientHooks::setLocalUserProvider([user] { return user; });
    PLoginInfo info;
    info.loginUserId = uid;
    ClientCoreSDK::sharedInstance().setCurrentLoginInfo(info);
}

inline void logOut()
{
    IMClientHooks::setLocalUserProvider(nullptr);
    ClientCoreSDK::sharedInstance().setCurrentLoginInfo(std::nullopt);
}

// Writes size bytes of a repeating pattern; sparse files are not needed at these sizes.
inline QString writeFile(const QString& path, qint64 size, char seed = 'a')
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(seed + (i * 7 + i / 251) % 23);
    qint64 left = size;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, block.size());
        f.write(block.constData(), n);
        left -= n;
    }
    return path;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        rest.addUser(QJsonObject { { "user_uid", kUid }, { "nickname", "Me" } }, kToken);
        files.acceptToken(kToken, kUid);
        Config::instance().set(QStringLiteral("imrest.baseUrl"), server.baseUrl());
        HttpServiceFactory::addServices(
            HttpServiceFactory::kDefaultServiceName, server.baseUrl() + fakehttp::FakeImRest::kPath, true);
        ImTokenSource::setProvider([] { return ImCredentials { true, kUid, kToken }; });
        logIn(kUid, kToken);
        // The prompts show the app's texts, in Chinese.
        LanguageManager::sharedManager().setLanguage(LanguageManager::Chinese);
        LanguageManager::provideAppTexts();
    }
    void TearDown() override
    {
        AppHooks::setLocalizedStringProvider({});
        logOut();
        ImTokenSource::setProvider(nullptr);
        Config::instance().set(QStringLiteral("imfiles.uploadTimeoutMs"), 20000);
    }

    fakehttp::HttpServer server;
    fakehttp::FakeImRest rest { server };
    fakehttp::FakeFileServlets files { server, &rest };
    RecordingPrompts prompts;
    SilentRestUi restUi;
};

} // namespace filestest
