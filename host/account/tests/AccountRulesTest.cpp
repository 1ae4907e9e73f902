// What the account screens decide before and after they talk to the server:
// the checks of the login, code and registration forms in their order, and
// what the server's answers mean.
#include "account/AccountRules.h"

#include "im/base/UserEntity.h"

#include <gtest/gtest.h>

TEST(AccountRules, LoginInputIsCheckedInOrderBeforeAnythingIsSent)
{
    const struct {
        QString name, psw;
        bool automatic;
        QString crypt, refusal;
    } passwords[] = {
        { "", "secret", false, "", "请输入登陆名！" },
        { "400001", "", false, "", "请输入登密码！" },
        { "400001", " ", false, "", "请输入登密码！" },
        // Only spaces pass the emptiness check and fail the account check.
        { "   ", "secret", false, "", "请输入合法的账号（目前只允许用户ID号或邮箱登陆）！" },
        { "ada", "secret", false, "", "请输入合法的账号（目前只允许用户ID号或邮箱登陆）！" },
        { "ada@tolvana.app", "secret", false, "", "" },
        { "400001", "secret", false, "", "" },
        // An automatic login stands on the remembered encrypted password alone.
        { "400001", "", true, "crypt", "" },
        { "400001", "secret", true, "", "请输入登密码！" },
    };
    for (const auto& c : passwords)
        EXPECT_EQ(LoginRules::checkPasswordLogin(c.name, c.psw, c.automatic, c.crypt), c.refusal)
            << c.name.toStdString() << '/' << c.automatic;

    const struct {
        QString phone, code, refusal;
    } sms[] = {
        { "", "1234", "请输入手机号码！" },
        { "   ", "1234", "请输入手机号码！" },
        { "10345678901", "1234", "请输入正确的中国大陆手机号码！" },
        { "1381234567", "1234", "请输入正确的中国大陆手机号码！" },
        { "13812345678", "", "请输入短信验证码！" },
        { "13812345678", "1234", "" },
    };
    for (const auto& c : sms)
        EXPECT_EQ(LoginRules::checkSmsLogin(c.phone, c.code), c.refusal) << c.phone.toStdString();
}

TEST(AccountRules, LoginRepliesGiveTheUserOrTheServersReason)
{
    const QVariantMap authed { { "authed_info", R"({"user_uid":"400009","nickname":"Nia","token":"t"})" } };
    const LoginRules::Reply ok = LoginRules::readReply(true, authed, "nia@tolvana.app");
    ASSERT_TRUE(ok.user);
    EXPECT_EQ(ok.user->user_uid(), "400009");
    EXPECT_TRUE(ok.alert.isEmpty());

    const struct {
        bool success;
        QVariant value;
        QString alert;
        bool error;
    } refusals[] = {
        { false, QVariant(), "服务器响应异常，请稍后再试！", true },
        { true, QVariant(), "服务器响应异常，接口返回result.retrunValue是空，登录失败，请稍后再试！", true },
        { true, QVariantMap { { "authed_info", "not json" } }, "登录信息无法读取，登录失败，请稍后再试！", true },
        { true, QVariantMap { { "authed_code", "-1" } }, "无效的APPKey，登录失败，请稍后再试！", false },
        { true, QVariantMap { { "authed_code", "-3" } }, "无效的短信验证码，登录失败，请稍后再试！", false },
        // The number that was sent is named.
        { true, QVariantMap { { "authed_code", "-4" } }, "手机号13812345678尚未注册，登录失败，请注册账号后再试！",
            false },
        { true, QVariantMap { { "authed_code", "-6" } }, "不存的账号或错误的密码，登录失败，请稍后再试！", false },
        { true, QVariantMap { { "authed_code", "-9" } }, "未知错误authedCode=-9，登录失败，请稍后再试！", false },
    };
    for (const auto& c : refusals) {
        const LoginRules::Reply reply = LoginRules::readReply(c.success, c.value, "13812345678");
        EXPECT_FALSE(reply.user);
        EXPECT_EQ(reply.alert, c.alert);
        EXPECT_EQ(reply.errorAlert, c.error) << c.alert.toStdString();
    }
}

TEST(AccountRules, CodeRequestsAndTheirRepliesAndTheSixtySecondCountDown)
{
    EXPECT_EQ(SmsCodeRules::checkRequest(true, "0", "13812345678"), "验证码正在获取中，请稍后再试！");
    EXPECT_EQ(SmsCodeRules::checkRequest(false, "", "13812345678"), "无效的参数，业务类型smsBizType未设定！");
    EXPECT_EQ(SmsCodeRules::checkRequest(false, "0", "  "), "请输入手机号码！");
    EXPECT_EQ(SmsCodeRules::checkRequest(false, "1", "23812345678"), "请输入正确的中国大陆手机号码！");
    EXPECT_EQ(SmsCodeRules::checkRequest(false, "1", "13812345678"), "");

    const struct {
        bool success;
        QString returned, bizType;
        bool counting;
        QString alert;
        bool offerRegister;
    } replies[] = {
        { false, R"({"code":"1"})", "0", false, "请求失败，请稍后再试。", false },
        { true, "", "0", false, "请求失败，请稍后再试。", false },
        { true, R"({"code":"1"})", "0", true, "", false },
        { true, R"({"code":"-3"})", "1", false, "请输入正确的中国大陆手机号码后再试！", false },
        { true, R"({"code":"-2"})", "0", false, "", true },
        { true, R"({"code":"-2"})", "1", false, "", false },
        { true, R"({"code":"-1"})", "1", false, "手机号13812345678已经注册，请从登录界面选择\"验证码登录\"即可。",
            false },
        { true, R"({"code":"-1"})", "0", false, "", false },
        { true, R"({"code":"0","desc":"isv.BUSINESS_LIMIT_CONTROL"})", "1", false,
            "验证码发送失败，您的操作过于频繁，请稍后再试！", false },
        { true, R"({"code":"0","desc":"quota"})", "1", false, "验证码发送失败，原因是 quota，请稍后再试！", false },
        { true, R"({"code":"7"})", "1", false, "", false },
    };
    for (const auto& c : replies) {
        const SmsCodeRules::Reply reply = SmsCodeRules::readReply(c.success, c.returned, c.bizType, "13812345678");
        EXPECT_EQ(reply.counting, c.counting) << c.returned.toStdString();
        EXPECT_EQ(reply.alert, c.alert) << c.returned.toStdString();
        EXPECT_EQ(reply.offerRegister, c.offerRegister) << c.returned.toStdString();
    }

    // 60 right after the confirmation, 1 last, idle once 60 whole seconds passed.
    const qint64 sent = 5'000'000;
    EXPECT_EQ(SmsCodeRules::remainingSeconds(sent, sent), 60);
    EXPECT_EQ(SmsCodeRules::remainingSeconds(sent, sent + 999), 60);
    EXPECT_EQ(SmsCodeRules::remainingSeconds(sent, sent + 59'999), 1);
    EXPECT_EQ(SmsCodeRules::remainingSeconds(sent, sent + 60'000), 0);
    EXPECT_EQ(SmsCodeRules::remainingSeconds(sent, sent - 5'000), 60) << "a clock set back does not end it";
    EXPECT_EQ(SmsCodeRules::countdownTitle(42), "42s后重发");
}

TEST(AccountRules, RegistrationFormIsCheckedInOrderAndRepliesNameTheField)
{
    RegisterRules::Form good;
    good.phone = "13812345678";
    good.sms = "1234";
    good.nickname = "Nia";
    good.mail = " Nia@Tolvana.App ";
    good.psw = "secret";
    good.hasReadTerms = true;
    EXPECT_EQ(RegisterRules::check(good), "") << "spaces around the address pass the format check";

    using Edit = std::function<void(RegisterRules::Form&)>;
    const struct {
        Edit edit;
        QString refusal;
    } cases[] = {
        { [](auto& f) { f.phone = ""; }, "请输入手机号码！" },
        { [](auto& f) { f.phone = "1381234567x"; }, "请输入正确的中国大陆手机号码！" },
        { [](auto& f) { f.sms = " "; }, "请输入短信验证码！" },
        { [](auto& f) { f.nickname = ""; }, "昵称不能为空！" },
        { [](auto& f) { f.mail = ""; }, "邮箱不能为空！" },
        { [](auto& f) { f.mail = "nia@tolvana"; },
            "邮箱格式不正确，正确的邮箱格式类似于：\"name@example.com\"，请补全或修改。" },
        { [](auto& f) { f.psw = ""; }, "密码不能为空！" },
        { [](auto& f) { f.psw = "12345"; }, "密码长度不能少于6位！" },
        { [](auto& f) { f.psw = "1234567890123456"; }, "" },
        { [](auto& f) { f.psw = "12345678901234567"; }, "密码长度不能大于16位！" },
        { [](auto& f) { f.hasReadTerms = false; }, "注册之前请确认已阅读服务条款！" },
        // Without SMS no phone is asked, but the confirmation must match.
        { [](auto& f) { f.needSMS = false, f.phone = "", f.confirmPsw = "secreT"; }, "密码前后输入不一致！" },
        { [](auto& f) { f.needSMS = false, f.phone = "", f.confirmPsw = "secret"; }, "" },
        // With SMS the confirmation is never asked.
        { [](auto& f) { f.confirmPsw = "other"; }, "" },
    };
    for (const auto& c : cases) {
        RegisterRules::Form form = good;
        c.edit(form);
        EXPECT_EQ(RegisterRules::check(form), c.refusal) << c.refusal.toStdString();
    }

    const UserRegisterDTO sent = RegisterRules::formData(good, false);
    EXPECT_EQ(sent.user_mail(), " nia@tolvana.app ") << "lower case, otherwise as typed";
    EXPECT_EQ(sent.user_sex(), "0");
    EXPECT_EQ(RegisterRules::formData(good, true).user_sex(), "1");

    const struct {
        QVariant reply;
        QString newUid, message;
    } replies[] = {
        { QVariantMap { { "new_uid", "400010" } }, "400010", "" },
        { QVariantMap { { "new_uid", "-4" } }, "", "手机号 13812345678 格式不正确，请检查！" },
        { QVariantMap { { "new_uid", "-3" } }, "",
            "手机号 13812345678 已经注册，请返回登录界面使用\"验证码登录\"功能登录！" },
        { QVariantMap { { "new_uid", "-2" } }, "", "无效的短信验证码 1234 " },
        { QVariantMap { { "new_uid", "-1" } }, "", "邮箱  nia@tolvana.app  格式不正确，请检查！" },
        { QVariantMap { { "new_uid", "0" } }, "", "邮箱  nia@tolvana.app  已被人注册，请更换邮箱后再试！" },
        { QVariantMap { { "new_uid", "-7" } }, "", "" },
        { QVariant(), "", "注册失败，未知错误！" },
        { QVariant(QStringLiteral("1")), "", "注册失败，未知错误！" },
    };
    for (const auto& c : replies) {
        const RegisterRules::Reply reply = RegisterRules::readReply(c.reply, sent);
        EXPECT_EQ(reply.newUid, c.newUid);
        EXPECT_EQ(reply.message, c.message);
    }
}

TEST(AccountRules, MailAddressesAreTrimmedAndChecked)
{
    EXPECT_EQ(MailRules::cleaned("  ada@tolvana.app\t"), "ada@tolvana.app");
    const struct {
        QString mail, refusal;
    } cases[] = {
        { "", "请输入您的注册邮箱!" },
        { "ada@tolvana", "无效的邮箱格式!" },
        // Two to four letters after the last dot, no more.
        { "ada@tolvana.mobile", "无效的邮箱格式!" },
        { "ada@tolvana.app", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailRules::check(c.mail, "forget_mail_empty", "forget_mail_invalid"), c.refusal)
            << c.mail.toStdString();
}
