#include "LoginPage.h"

#include "LoginForm.h"
#include "shell/launch/Brand.h"

#include "api/HostCall.h"
#include "api/TolvanaApiService.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QVariantAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace shell {
namespace {

const QString kChannel = QStringLiteral("com.oru.chat/login");
const QString kSavedEmailKey = QStringLiteral("saved_login_email");
const QString kNetworkError = QStringLiteral("网络错误，请稍后重试");

QLabel* label(const QString& text, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style);
    return l;
}

QLineEdit* field(const QString& name, const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setFixedHeight(52);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: #1E293B; color: white; font-size: 16px; border: 1px solid #334155;"
                                       " border-radius: 14px; padding: 0 14px; } QLineEdit:focus { border-color: #F59E0B; }"));
    return edit;
}

QLabel* errorLabel(const QString& name, QWidget* parent)
{
    auto* l = label({}, QStringLiteral("color: #EF4444; font-size: 12px;"), parent);
    l->setObjectName(name);
    l->hide();
    return l;
}

QString replyMessage(const QJsonObject& body, const QString& fallback)
{
    const QJsonValue msg = body.value(QStringLiteral("msg"));
    return msg.isString() && !msg.toString().isEmpty() ? msg.toString() : fallback;
}

// Built outside the coroutines: g++ 12 miscompiles initializer lists of
// literals inside a co_await expression.
QVariantMap emailPreference(const QString& valueKey, const QString& value)
{
    return { { QStringLiteral("key"), kSavedEmailKey }, { valueKey, value }, { QStringLiteral("type"), QStringLiteral("string") } };
}

QVariantMap loginSuccess(const QString& email, const QString& token, const QString& refreshToken)
{
    return { { QStringLiteral("email"), email }, { QStringLiteral("token"), token }, { QStringLiteral("refreshToken"), refreshToken } };
}

bool isSuccessCode(const QJsonObject& body)
{
    return body.value(QStringLiteral("code")).toDouble(-1) == 200;
}

} // namespace

LoginPage::LoginPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x0F, 0x17, 0x2A));
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #loginContent { background: #0F172A; }"));
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("loginContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 64, 24, 24);

    auto* logo = new QLabel(content);
    logo->setPixmap(Brand::logo(64));
    column->addWidget(logo);
    column->addSpacing(20);
    column->addWidget(label(QStringLiteral("欢迎回来"), QStringLiteral("color: white; font-size: 30px; font-weight: 700;"), content));
    column->addWidget(label(QStringLiteral("登录您的 Tolvana 账户"), QStringLiteral("color: #94A3B8; font-size: 15px;"), content));
    column->addSpacing(32);

    const QString labelStyle = QStringLiteral("color: #CBD5E1; font-size: 14px; font-weight: 500;");
    column->addWidget(label(QStringLiteral("邮箱地址"), labelStyle, content));
    email_ = field(QStringLiteral("emailField"), QStringLiteral("请输入您的邮箱"), content);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(email_);
    emailError_ = errorLabel(QStringLiteral("emailError"), content);
    column->addWidget(emailError_);
    column->addSpacing(16);

    column->addWidget(label(QStringLiteral("验证码"), labelStyle, content));
    auto* codeRow = new QHBoxLayout();
    code_ = field(QStringLiteral("codeField"), QStringLiteral("------"), content);
    code_->setMaxLength(LoginForm::kMaxCodeLength);
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    codeRow->addWidget(code_, 1);
    sendCodeButton_ = new QPushButton(content);
    sendCodeButton_->setObjectName(QStringLiteral("sendCodeButton"));
    sendCodeButton_->setFixedSize(112, 52);
    sendCodeButton_->setStyleSheet(QStringLiteral("QPushButton { background: rgba(245,158,11,0.15); color: #F59E0B; border: none;"
                                                  " border-radius: 14px; font-size: 14px; font-weight: 600; }"
                                                  " QPushButton:disabled { color: #64748B; background: #1E293B; }"));
    connect(sendCodeButton_, &QPushButton::clicked, this, [this] { sendCode(); });
    codeRow->addWidget(sendCodeButton_);
    column->addLayout(codeRow);
    codeError_ = errorLabel(QStringLiteral("codeError"), content);
    column->addWidget(codeError_);
    column->addSpacing(12);

    inviteToggle_ = new QPushButton(content);
    inviteToggle_->setObjectName(QStringLiteral("inviteToggle"));
    inviteToggle_->setFlat(true);
    inviteToggle_->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 14px; border: none; text-align: left;"));
    connect(inviteToggle_, &QPushButton::clicked, this, [this] { toggleInvite(); });
    column->addWidget(inviteToggle_);
    invite_ = field(QStringLiteral("inviteField"), QStringLiteral("请输入邀请码"), content);
    // Invite codes are capitals: the keyboard offers them as the user types.
    invite_->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    QFont inviteFont = invite_->font();
    inviteFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    invite_->setFont(inviteFont);
    invite_->hide();
    column->addWidget(invite_);
    column->addSpacing(28);

    loginButton_ = new QPushButton(content);
    loginButton_->setObjectName(QStringLiteral("loginButton"));
    loginButton_->setFixedHeight(56);
    loginButton_->setStyleSheet(QStringLiteral("QPushButton { background: #F59E0B; color: black; border: none; border-radius: 16px;"
                                               " font-size: 17px; font-weight: 700; } QPushButton:disabled { background: #78520A; }"));
    connect(loginButton_, &QPushButton::clicked, this, [this] { login(); });
    column->addWidget(loginButton_);
    column->addSpacing(32);

    column->addWidget(label(QStringLiteral("—————  安全提示  —————"), QStringLiteral("color: #64748B; font-size: 13px; qproperty-alignment: AlignCenter;"), content));
    auto* notice = label(QStringLiteral("◆  新用户首次登录将自动完成注册\n您的账户受到银行级安全保护"),
                         QStringLiteral("color: #94A3B8; font-size: 13px; background: #1E293B; border-radius: 12px; padding: 14px;"), content);
    column->addWidget(notice);
    column->addStretch();
    auto* foot = label(QStringLiteral("Tolvana 数字金融服务 · 登录即表示您同意服务条款"), QStringLiteral("color: #475569; font-size: 11px; qproperty-alignment: AlignCenter;"), content);
    column->addWidget(foot);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    snackBar_ = new QLabel(this);
    snackBar_->setObjectName(QStringLiteral("snackBar"));
    snackBar_->setWordWrap(true);
    snackBar_->hide();

    fade_ = Brand::fadeIn(content, 800, QEasingCurve::OutQuad);
    fade_->start();

    refresh();
    loadSavedEmail();
}

LoginPage::~LoginPage() = default;

void LoginPage::finishAnimations()
{
    if (fade_)
        fade_->setCurrentTime(fade_->duration());
}

void LoginPage::refresh()
{
    sendCodeButton_->setText(sendingCode_ ? QStringLiteral("…") : LoginForm::sendCodeLabel(countdown_));
    sendCodeButton_->setEnabled(!sendingCode_ && countdown_ <= 0);
    loginButton_->setText(loading_ ? QStringLiteral("…") : QStringLiteral("登录 / 注册"));
    loginButton_->setEnabled(!loading_);
    inviteToggle_->setText((inviteExpanded_ ? QStringLiteral("⊖  ") : QStringLiteral("⊕  "))
                           + QStringLiteral("邀请码（可选，仅注册时有效）"));
    invite_->setVisible(inviteExpanded_);
}

void LoginPage::showMessage(bool success, const QString& text)
{
    messages_.append({ success, text });
    snackBar_->setText(text);
    snackBar_->setProperty("success", success);
    snackBar_->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 14px; padding: 14px; border-radius: 10px;")
                                 .arg(success ? QStringLiteral("#16A34A") : QStringLiteral("#991B1B")));
    snackBar_->setGeometry(15, height() - 74, width() - 30, 64);
    snackBar_->show();
    snackBar_->raise();
}

void LoginPage::toggleInvite()
{
    inviteExpanded_ = !inviteExpanded_;
    ShellContext::haptic(QStringLiteral("selection"), engine_.get());
    refresh();
}

QCoro::Task<void> LoginPage::loadSavedEmail()
{
    veneer::EngineContext* engine = engine_.get();
    if (!engine)
        co_return;
    QPointer<LoginPage> self(this);
    const veneer::MethodResponse response = co_await shellapi::callHost(
        veneer::MethodChannel(engine->messenger(), kChannel), QStringLiteral("getPreference"),
        emailPreference(QStringLiteral("defaultValue"), QString()));
    if (!self)
        co_return;
    if (!response.isSuccess()) {
        Log::warn(QStringLiteral("加载保存的邮箱失败: ") + shellapi::describeFailure(response));
        co_return;
    }
    const QString saved = response.value.isNull() ? QString() : response.value.toString();
    if (!saved.isEmpty())
        email_->setText(saved);
}

QCoro::Task<void> LoginPage::sendCode()
{
    if (sendingCode_ || countdown_ > 0)
        co_return;
    const QString email = email_->text().trimmed();
    if (email.isEmpty()) {
        showMessage(false, QStringLiteral("请输入邮箱地址"));
        co_return;
    }
    if (!LoginForm::isValidEmail(email)) {
        showMessage(false, QStringLiteral("请输入有效的邮箱地址"));
        co_return;
    }
    veneer::EngineContext* engine = engine_.get();
    if (!engine)
        co_return;
    QPointer<LoginPage> self(this);
    sendingCode_ = true;
    refresh();
    // The client belongs to this engine; taps arrive outside the engine's dispatch.
    QCoro::Task<shellapi::ApiReply> task = [&] {
        veneer::EngineContext::Scope scope(engine);
        return shellapi::TolvanaApiService::instance().getEmailCode(email, QStringLiteral("register-login"));
    }();
    const shellapi::ApiReply reply = co_await std::move(task);
    if (!self)
        co_return;
    if (!reply.ok) {
        showMessage(false, kNetworkError);
    } else if (isSuccessCode(reply.body)) {
        showMessage(true, QStringLiteral("验证码已发送"));
        startCountDown();
        ShellContext::haptic(QStringLiteral("medium"), engine_.get());
    } else {
        showMessage(false, replyMessage(reply.body, QStringLiteral("发送验证码失败")));
    }
    sendingCode_ = false;
    refresh();
}

void LoginPage::startCountDown()
{
    if (!countdownTimer_) {
        countdownTimer_ = std::make_unique<Timer>();
        countdownTimer_->setCallback([self = QPointer<LoginPage>(this)] {
            if (!self)
                return;
            if (self->countdown_ < 1) {
                self->countdownTimer_->stop();
                return;
            }
            --self->countdown_;
            self->refresh();
        });
    }
    countdownTimer_->stop();
    countdown_ = LoginForm::kCountdownSeconds;
    refresh();
    countdownTimer_->start(1000, true);
}

bool LoginPage::validateForm()
{
    const QString emailProblem = LoginForm::validateEmail(email_->text());
    const QString codeProblem = LoginForm::validateCode(code_->text());
    emailError_->setText(emailProblem);
    emailError_->setVisible(!emailProblem.isEmpty());
    codeError_->setText(codeProblem);
    codeError_->setVisible(!codeProblem.isEmpty());
    return emailProblem.isEmpty() && codeProblem.isEmpty();
}

QCoro::Task<void> LoginPage::login()
{
    if (loading_ || !validateForm())
        co_return;
    const QString email = email_->text().trimmed();
    const QString code = code_->text().trimmed();
    const QString inviteText = invite_->text().trimmed();
    const std::optional<QString> invite = inviteText.isEmpty() ? std::nullopt : std::optional(inviteText);
    veneer::EngineContext* engine = engine_.get();
    if (!engine)
        co_return;
    QPointer<LoginPage> self(this);
    const veneer::MethodChannel channel(engine->messenger(), kChannel);
    loading_ = true;
    refresh();

    QCoro::Task<shellapi::ApiReply> task = [&] {
        veneer::EngineContext::Scope scope(engine);
        return shellapi::TolvanaApiService::instance().loginWithEmailCode(code, email, invite);
    }();
    const shellapi::ApiReply reply = co_await std::move(task);
    if (!self)
        co_return;

    bool failed = !reply.ok;
    if (reply.ok && !isSuccessCode(reply.body)) {
        showMessage(false, replyMessage(reply.body, QStringLiteral("登录失败")));
    } else if (reply.ok) {
        const QJsonObject data = reply.body.value(QStringLiteral("data")).toObject();
        const QJsonValue token = data.value(QStringLiteral("token"));
        if (!token.isString()) {
            failed = true;
        } else {
            for (const QString& line : LoginForm::tokenExpiryLines(token.toString(), Clock::current().nowMs()))
                Log::info(line);
            const veneer::MethodResponse saved = co_await shellapi::callHost(
                channel, QStringLiteral("savePreference"),
                emailPreference(QStringLiteral("value"), email));
            if (!self)
                co_return;
            if (!saved.isSuccess())
                Log::warn(QStringLiteral("保存邮箱失败: ") + shellapi::describeFailure(saved));
            ShellContext::haptic(QStringLiteral("heavy"), engine_.get());
            showMessage(true, QStringLiteral("登录成功！"));
            const QJsonValue refreshToken = data.value(QStringLiteral("refresh_token"));
            if (!refreshToken.isString()) {
                failed = true;
            } else {
                channel.invokeMethod(QStringLiteral("onLoginSuccess"),
                                     loginSuccess(email, token.toString(), refreshToken.toString()),
                                     [](const veneer::MethodResponse& response) {
                                         if (!response.isSuccess())
                                             Log::warn(QStringLiteral("通知原生端登录成功失败: ") + shellapi::describeFailure(response));
                                     });
            }
        }
    }
    if (failed)
        showMessage(false, kNetworkError);
    loading_ = false;
    refresh();
}

} // namespace shell
