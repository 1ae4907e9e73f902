#include "LoginPage.h"

#include "api/HostCall.h"
#include "api/TolvanaApiService.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/launch/Brand.h"
#include "ui/TextLimit.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace shell {
namespace {

// No answer at all (the server refused the connection, could not be found
// or did not answer in time) is told apart from an answer that was no use.
QString loginFailureMessage(const shellapi::ApiReply& reply, const AppStrings& s)
{
    return !reply.ok && reply.status == 0 ? s.loginServerUnreachable() : s.loginNetworkError();
}

namespace Dark = palette::launch;
using kit::FontSize;
using kit::Radius;

const QString kChannel = QStringLiteral("com.oru.chat/login");
const QString kSavedEmailKey = QStringLiteral("saved_login_email");

QString dark(const QColor& value)
{
    return kit::css(value);
}

QLabel* label(const QString& name, const QString& style, QWidget* parent)
{
    return kit::plainLabel(style, parent, {}, name);
}

QLineEdit* field(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedHeight(52);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; font-size: %3px; border: 1px solid %4;"
                                       " border-radius: %5px; padding: 0 14px; } QLineEdit:focus { border-color: %6; }")
            .arg(dark(Dark::surface), dark(Dark::text))
            .arg(FontSize::headline)
            .arg(dark(Dark::surfaceBorder))
            .arg(Radius::control)
            .arg(dark(Dark::highlight)));
    return edit;
}

QLabel* errorLabel(const QString& name, QWidget* parent)
{
    auto* l = label(name, kit::textStyle(Dark::error, FontSize::footnote), parent);
    l->hide();
    return l;
}

QString replyMessage(const QJsonObject& body, const QString& fallback)
{
    const QJsonValue msg = body.value(QStringLiteral("msg"));
    return msg.isString() && !msg.toString().isEmpty() ? msg.toString() : fallback;
}

// The arguments of a preference call on the saved e-mail key.
QVariantMap emailPreference(const QString& valueKey, const QString& value)
{
    return { { QStringLiteral("key"), kSavedEmailKey }, { valueKey, value },
        { QStringLiteral("type"), QStringLiteral("string") } };
}

QVariantMap loginSuccess(const QString& email, const QString& token, const QString& refreshToken)
{
    return { { QStringLiteral("email"), email }, { QStringLiteral("token"), token },
        { QStringLiteral("refreshToken"), refreshToken } };
}

bool isSuccessCode(const QJsonObject& body)
{
    return body.value(QStringLiteral("code")).toDouble(-1) == 200;
}

} // namespace

LoginPage::LoginPage(QWidget* parent)
    : TranslatedPage(parent)
{
    setObjectName(QStringLiteral("login"));
    engine_.attach(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Dark::page);
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setPalette(pal);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 64, 24, 24);

    auto* logo = new QLabel(content);
    logo->setPixmap(Brand::logo(64));
    column->addWidget(logo);
    column->addSpacing(20);
    title_ = label(QStringLiteral("login.title"), kit::textStyle(Dark::text, FontSize::largeTitle, 700), content);
    column->addWidget(title_);
    subtitle_ = label(QStringLiteral("login.subtitle"), kit::textStyle(Dark::textMuted, FontSize::callout), content);
    column->addWidget(subtitle_);
    column->addSpacing(32);

    const QString labelStyle = kit::textStyle(Dark::textLabel, FontSize::body, 500);
    emailLabel_ = label(QStringLiteral("login.emailLabel"), labelStyle, content);
    column->addWidget(emailLabel_);
    email_ = field(QStringLiteral("login.emailField"), content);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(email_);
    connect(email_, &QLineEdit::textChanged, this, [this] { recheckShownProblems(); });
    emailError_ = errorLabel(QStringLiteral("login.emailError"), content);
    column->addWidget(emailError_);
    column->addSpacing(16);

    codeLabel_ = label(QStringLiteral("login.codeLabel"), labelStyle, content);
    column->addWidget(codeLabel_);
    auto* codeRow = new QHBoxLayout();
    code_ = field(QStringLiteral("login.codeField"), content);
    TextLimit::limit(code_, LoginForm::kMaxCodeLength);
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(code_, &QLineEdit::textChanged, this, [this] { recheckShownProblems(); });
    codeRow->addWidget(code_, 1);
    sendCodeButton_ = new QPushButton(content);
    sendCodeButton_->setObjectName(QStringLiteral("login.sendCodeButton"));
    sendCodeButton_->setFixedSize(112, 52);
    sendCodeButton_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                       " font-size: %4px; font-weight: 600; }"
                       " QPushButton:disabled { color: %5; background: %6; }")
            .arg(dark(Dark::highlightFaint), dark(Dark::highlight))
            .arg(Radius::control)
            .arg(FontSize::body)
            .arg(dark(Dark::textFaint), dark(Dark::surface)));
    connect(sendCodeButton_, &QPushButton::clicked, this, [this] { sendCode(); });
    codeRow->addWidget(sendCodeButton_);
    column->addLayout(codeRow);
    codeError_ = errorLabel(QStringLiteral("login.codeError"), content);
    column->addWidget(codeError_);
    column->addSpacing(12);

    inviteToggle_ = new QPushButton(content);
    inviteToggle_->setObjectName(QStringLiteral("login.inviteToggle"));
    inviteToggle_->setFlat(true);
    inviteToggle_->setStyleSheet(
        kit::textStyle(Dark::textMuted, FontSize::body) + QStringLiteral(" border: none; text-align: left;"));
    connect(inviteToggle_, &QPushButton::clicked, this, [this] { toggleInvite(); });
    column->addWidget(inviteToggle_);
    invite_ = field(QStringLiteral("login.inviteField"), content);
    // Invite codes are capitals: the keyboard offers them as the user types.
    invite_->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    QFont inviteFont = invite_->font();
    inviteFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    invite_->setFont(inviteFont);
    invite_->hide();
    column->addWidget(invite_);
    column->addSpacing(28);

    loginButton_ = new QPushButton(content);
    loginButton_->setObjectName(QStringLiteral("login.loginButton"));
    loginButton_->setFixedHeight(56);
    loginButton_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
                       " font-size: %4px; font-weight: 700; } QPushButton:disabled { background: %5; }")
            .arg(dark(Dark::highlight), dark(Dark::onHighlight))
            .arg(Radius::card)
            .arg(FontSize::button)
            .arg(dark(Dark::highlightDisabled)));
    connect(loginButton_, &QPushButton::clicked, this, [this] { login(); });
    column->addWidget(loginButton_);
    // The toast goes after a moment; that the server cannot be reached stays said.
    unreachable_ = errorLabel(QStringLiteral("login.unreachable"), content);
    unreachable_->setWordWrap(true);
    unreachable_->setAlignment(Qt::AlignCenter);
    column->addWidget(unreachable_);
    column->addSpacing(32);

    securityTitle_
        = label(QStringLiteral("login.securityTitle"), kit::textStyle(Dark::textFaint, FontSize::subhead), content);
    securityTitle_->setAlignment(Qt::AlignCenter);
    column->addWidget(securityTitle_);
    securityNotice_ = label(QStringLiteral("login.securityNotice"),
        QStringLiteral("%1 background: %2; border-radius: %3px; padding: 14px;")
            .arg(kit::textStyle(Dark::textMuted, FontSize::subhead), dark(Dark::surface))
            .arg(Radius::box),
        content);
    column->addWidget(securityNotice_);
    column->addStretch();
    foot_ = label(QStringLiteral("login.foot"), kit::textStyle(Dark::textFoot, FontSize::caption), content);
    foot_->setAlignment(Qt::AlignCenter);
    column->addWidget(foot_);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    Brand::fadeIn(content, 800, QEasingCurve::OutQuad)->start();

    retranslate();
    loadSavedEmail();
}

LoginPage::~LoginPage() = default;

void LoginPage::retranslate()
{
    const AppStrings s = S(this);
    title_->setText(s.loginWelcomeBack());
    subtitle_->setText(s.loginSubtitle());
    emailLabel_->setText(s.loginEmailLabel());
    email_->setPlaceholderText(s.loginEmailHint());
    codeLabel_->setText(s.loginCodeLabel());
    code_->setPlaceholderText(s.loginCodeHint());
    invite_->setPlaceholderText(s.loginInviteHint());
    securityTitle_->setText(QStringLiteral("—————  %1  —————").arg(s.loginSecurityTitle()));
    securityNotice_->setText(QStringLiteral("◆  ") + s.loginSecurityNotice());
    foot_->setText(s.loginFootNotice());
    emailError_->setText(LoginForm::message(emailProblem_, s));
    codeError_->setText(LoginForm::message(codeProblem_, s));
    unreachable_->setText(s.loginServerUnreachable());
    refresh();
}

void LoginPage::refresh()
{
    const AppStrings s = S(this);
    // While busy, a button shows the kit's spinner in place of its title.
    sendCodeButton_->setText(sendingCode_ ? QString() : LoginForm::sendCodeLabel(countdown_, s));
    sendCodeButton_->setEnabled(!sendingCode_ && countdown_ <= 0);
    loginButton_->setText(loading_ ? QString() : s.loginSubmit());
    loginButton_->setEnabled(!loading_);
    inviteToggle_->setText((inviteExpanded_ ? QStringLiteral("⊖  ") : QStringLiteral("⊕  ")) + s.loginInviteToggle());
    invite_->setVisible(inviteExpanded_);
    const auto spinner = [](QWidget* button, bool busy) {
        if (busy && !kit::Progress::isShowing(button))
            kit::Progress::show(button);
        else if (!busy)
            kit::Progress::hide(button);
    };
    spinner(sendCodeButton_, sendingCode_);
    spinner(loginButton_, loading_);
}

void LoginPage::showMessage(bool success, const QString& text)
{
    messages_.append({ success, text });
    kit::showToast(this, text, success ? kit::ToastKind::success : kit::ToastKind::error);
}

void LoginPage::noteReach(const shellapi::ApiReply& reply)
{
    unreachable_->setVisible(!reply.ok && reply.status == 0);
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
    const veneer::MethodResponse response
        = co_await shellapi::callHost(veneer::MethodChannel(engine->messenger(), kChannel),
            QStringLiteral("getPreference"), emailPreference(QStringLiteral("defaultValue"), QString()));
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
    // The same address and the same check as the login button uses.
    const QString email = LoginForm::normalizedEmail(email_->text());
    if (const LoginForm::Problem problem = LoginForm::checkEmail(email); problem != LoginForm::Problem::none) {
        showMessage(false, LoginForm::message(problem, S(this)));
        co_return;
    }
    if (!engine_)
        co_return;
    QPointer<LoginPage> self(this);
    sendingCode_ = true;
    refresh();
    // The client belongs to this engine; taps arrive outside the engine's dispatch.
    const shellapi::ApiReply reply = co_await engine_.run(
        [&] { return shellapi::TolvanaApiService::instance().getEmailCode(email, QStringLiteral("register-login")); });
    if (!self)
        co_return;
    const AppStrings s = S(this);
    noteReach(reply);
    if (!reply.ok) {
        showMessage(false, loginFailureMessage(reply, s));
    } else if (isSuccessCode(reply.body)) {
        showMessage(true, s.loginCodeSent());
        startCountDown();
        ShellContext::haptic(QStringLiteral("medium"), engine_.get());
    } else {
        showMessage(false, replyMessage(reply.body, s.loginSendCodeFailed()));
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
    emailProblem_ = LoginForm::checkEmail(email_->text());
    codeProblem_ = LoginForm::checkCode(code_->text());
    showProblems();
    return emailProblem_ == LoginForm::Problem::none && codeProblem_ == LoginForm::Problem::none;
}

void LoginPage::recheckShownProblems()
{
    if (emailProblem_ == LoginForm::Problem::none && codeProblem_ == LoginForm::Problem::none)
        return;
    if (emailProblem_ != LoginForm::Problem::none)
        emailProblem_ = LoginForm::checkEmail(email_->text());
    if (codeProblem_ != LoginForm::Problem::none)
        codeProblem_ = LoginForm::checkCode(code_->text());
    showProblems();
}

void LoginPage::showProblems()
{
    const AppStrings s = S(this);
    emailError_->setText(LoginForm::message(emailProblem_, s));
    emailError_->setVisible(emailProblem_ != LoginForm::Problem::none);
    codeError_->setText(LoginForm::message(codeProblem_, s));
    codeError_->setVisible(codeProblem_ != LoginForm::Problem::none);
}

QCoro::Task<void> LoginPage::login()
{
    if (loading_ || !validateForm())
        co_return;
    const QString email = LoginForm::normalizedEmail(email_->text());
    const QString code = code_->text().trimmed();
    const QString inviteText = invite_->text().trimmed();
    const std::optional<QString> invite = inviteText.isEmpty() ? std::nullopt : std::optional(inviteText);
    if (!engine_)
        co_return;
    QPointer<LoginPage> self(this);
    loading_ = true;
    refresh();

    const shellapi::ApiReply reply = co_await engine_.run(
        [&] { return shellapi::TolvanaApiService::instance().loginWithEmailCode(code, email, invite); });
    if (!self)
        co_return;
    noteReach(reply);

    bool failed = !reply.ok;
    if (reply.ok && !isSuccessCode(reply.body)) {
        showMessage(false, replyMessage(reply.body, S(this).loginFailed()));
    } else if (reply.ok) {
        const QJsonObject data = reply.body.value(QStringLiteral("data")).toObject();
        const QJsonValue token = data.value(QStringLiteral("token"));
        const QJsonValue refreshToken = data.value(QStringLiteral("refresh_token"));
        veneer::EngineContext* engine = engine_.get();
        // A reply without both tokens is a failed login: nothing says it worked,
        // nothing is remembered and the host is not told.
        if (!token.isString() || !refreshToken.isString() || !engine) {
            failed = true;
        } else {
            for (const QString& line : LoginForm::tokenExpiryLines(token.toString(), Clock::current().nowMs()))
                Log::info(line);
            const veneer::MethodResponse saved
                = co_await shellapi::callHost(veneer::MethodChannel(engine->messenger(), kChannel),
                    QStringLiteral("savePreference"), emailPreference(QStringLiteral("value"), email));
            if (!self)
                co_return;
            if (!saved.isSuccess())
                Log::warn(QStringLiteral("保存邮箱失败: ") + shellapi::describeFailure(saved));
            ShellContext::haptic(QStringLiteral("heavy"), engine_.get());
            // Said once the host has kept the login: a login it could not
            // keep (a locked keyring) is no success, and the host says why.
            if (veneer::EngineContext* current = engine_.get())
                veneer::MethodChannel(current->messenger(), kChannel)
                    .invokeMethod(QStringLiteral("onLoginSuccess"),
                        loginSuccess(email, token.toString(), refreshToken.toString()),
                        [self](const veneer::MethodResponse& response) {
                            if (!response.isSuccess()) {
                                Log::warn(
                                    QStringLiteral("通知原生端登录成功失败: ") + shellapi::describeFailure(response));
                                return;
                            }
                            if (self)
                                self->showMessage(true, S(self.data()).loginSucceeded());
                        });
        }
    }
    if (failed)
        showMessage(false, loginFailureMessage(reply, S(this)));
    loading_ = false;
    refresh();
}

} // namespace shell
