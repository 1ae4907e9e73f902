// The product token the app keeps, refused by the finance server: the app
// renews it with its refresh token and shows the account it asked for;
// when nothing renews it, the login page comes back instead of an account.
#include "FinanceBackEnd.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using journeys::FinanceBackEnd;
using journeys::JourneyApp;
using journeys::unknownToken;

namespace {

class FinanceTokenJourney : public journeys::Journey {
protected:
    QString keyringFile() const { return home_.filePath(QStringLiteral("Library/Keychains/login.keychain")); }

    // What the home's keyring holds under the account name, or empty.
    QString fromKeyring(const QString& account) const
    {
        const QJsonObject all = QJsonDocument::fromJson(testsupport::readFile(keyringFile())).object();
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it.key().section(QLatin1Char('\x1f'), 1) == account)
                return it.value().toString();
        return {};
    }
    // Puts a value in place of what the keyring holds under the account name.
    void replaceInKeyring(const QString& account, const QString& value)
    {
        QJsonObject all = QJsonDocument::fromJson(testsupport::readFile(keyringFile())).object();
        bool found = false;
        for (const QString& key : all.keys()) {
            if (key.section(QLatin1Char('\x1f'), 1) == account) {
                all.insert(key, value);
                found = true;
            }
        }
        ASSERT_TRUE(found) << account.toStdString() << " is not in the keyring";
        ASSERT_TRUE(testsupport::writeFile(keyringFile(), QJsonDocument(all).toJson(QJsonDocument::Compact)));
    }
};

int occurrences(const QString& text, const QString& what)
{
    return int(text.count(what));
}

} // namespace

TEST_F(FinanceTokenJourney, ARefusedTokenIsRenewedAndOneThatCannotBeBringsBackTheLogin)
{
    const QString email = QStringLiteral("renewed@tolvana.app");
    if (!startLoggedIn("token-renewed", email))
        return;
    ASSERT_TRUE(app_->waitForText("balanceCard.amount", [](const QString& t) { return t == "0.00"; }))
        << app_->error().toStdString();
    FinanceBackEnd backEnd(world().configPath());
    ASSERT_TRUE(backEnd.transfer(backEnd.logIn(journeys::kDemoEmail), email, "USDT", "37"));
    ASSERT_TRUE(app_->stop());

    // The server no longer takes the access token the app keeps; its refresh
    // token is still good.
    const QString refused = unknownToken(email);
    replaceInKeyring(QStringLiteral("tolvana_jwt_token"), refused);
    if (HasFatalFailure())
        return;
    {
        JourneyApp again("token-renewed-again", world().configPath(), home_.path());
        ASSERT_TRUE(again.start()) << again.error().toStdString();
        EXPECT_TRUE(again.waitForText("balanceCard.amount", [](const QString& t) { return t == "37.00"; }))
            << "the refused request is made again with the renewed token and shows this user's money: "
            << again.text("balanceCard.amount").toStdString() << " " << again.error().toStdString();
        ASSERT_TRUE(again.shot("home-after-renewal"));
        EXPECT_FALSE(again.find("login.emailField").value("visible").toBool()) << "no new login is asked for";
        EXPECT_FALSE(again.find("alertTitleLabel").value("visible").toBool())
            << again.text("alertTitleLabel").toStdString();
        const QString output = again.output();
        // The refused requests were renewed and made again, none refused for good.
        EXPECT_GE(occurrences(output, QStringLiteral("【EmailLogin】Token 刷新成功")), 1);
        EXPECT_EQ(occurrences(output, QStringLiteral("Token 刷新失败")), 0);
        ASSERT_TRUE(again.stop());
        if (HasFailure())
            std::cerr << "The program said:\n" << output.right(6000).toStdString() << std::endl;
    }
    const QString renewed = fromKeyring(QStringLiteral("tolvana_jwt_token"));
    EXPECT_NE(renewed, refused);
    EXPECT_EQ(journeys::amountOf(backEnd.usdt(renewed)), 37.0) << "the app keeps the token the server renewed";

    // Neither token is any good any more: the app asks for a login instead of
    // showing anybody's account.
    replaceInKeyring(QStringLiteral("tolvana_jwt_token"), refused);
    replaceInKeyring(QStringLiteral("tolvana_refresh_token"), QStringLiteral("rt-never-issued"));
    if (HasFatalFailure())
        return;
    JourneyApp last("token-not-renewed", world().configPath(), home_.path());
    ASSERT_TRUE(last.start()) << last.error().toStdString();
    // The app says the login has expired; its one action leads to the login page.
    ASSERT_TRUE(last.waitForText("alertTitleLabel", [](const QString& t) { return t == QStringLiteral("登录已过期"); }))
        << last.error().toStdString();
    EXPECT_EQ(last.text("alertMessageLabel"), QStringLiteral("您的登录已过期，请重新登录"));
    // The finance home was answered, with a refusal: it does not also say that
    // the service cannot be reached.
    EXPECT_TRUE(testsupport::runUntil([&] { return last.output().contains(QStringLiteral("加载用户数据失败")); }));
    EXPECT_FALSE(last.find("financeHome.offline").value("visible").toBool());
    ASSERT_TRUE(last.shot("login-expired"));
    // Each refused screen may have said so; each alert leads to the same page.
    for (int alerts = 0; alerts < 5 && last.find("alertAction0").value("visible").toBool(); ++alerts) {
        ASSERT_EQ(last.text("alertAction0"), QStringLiteral("重新登录"));
        ASSERT_TRUE(last.tap("alertAction0")) << last.error().toStdString();
        last.waitGone("alertAction0", 2000);
    }
    EXPECT_TRUE(last.waitFor("login.emailField")) << "the login page comes back: " << last.error().toStdString();
    EXPECT_FALSE(last.find("alertAction0").value("visible").toBool());
    ASSERT_TRUE(last.shot("login-after-refusal"));
    const QString output = last.output();
    EXPECT_GE(occurrences(output, QStringLiteral("Token 刷新失败: HTTP 401")), 1) << output.right(6000).toStdString();
    EXPECT_EQ(occurrences(output, QStringLiteral("Token 刷新成功")), 0);
    EXPECT_TRUE(last.stop());
}
