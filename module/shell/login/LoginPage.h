#pragma once
// The login engine's only screen: e-mail, verification code and an optional
// invite code; asks the finance API for a code and logs in, then hands the
// e-mail and both tokens to the host ("onLoginSuccess" on "com.oru.chat/login").
// Remembers the last address through the host's preference store. Texts come
// from the app string table (the login engine stays in Chinese) and are
// re-applied on a language change. Messages show as the kit's brief toasts;
// that the server cannot be reached also stays said under the login button.
// Widgets are named "login.<widget>".
#include "LoginForm.h"
#include "os/Timer.h"
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace shellapi {
struct ApiReply;
}

namespace shell {

class LoginPage : public TranslatedPage<> {
public:
    struct Message {
        bool success;
        QString text;
    };

    explicit LoginPage(QWidget* parent = nullptr);
    ~LoginPage() override;

    int countdown() const { return countdown_; }
    bool isLoading() const { return loading_; }
    bool isSendingCode() const { return sendingCode_; }
    bool isInviteExpanded() const { return inviteExpanded_; }
    // Every message shown so far, the last one last.
    QList<Message> messages() const { return messages_; }

private:
    QCoro::Task<void> loadSavedEmail();
    QCoro::Task<void> sendCode();
    QCoro::Task<void> login();
    bool validateForm();
    // A field's message stays only while it is still true: once the field is
    // put right the message goes; a new one shows only on the next login.
    void recheckShownProblems();
    void showProblems();
    void startCountDown();
    void toggleInvite();
    void showMessage(bool success, const QString& text);
    // A request the server never answered (or one that was answered): the
    // lasting line under the login button says it until the next answer.
    void noteReach(const shellapi::ApiReply& reply);
    void retranslate() override;
    void refresh();

    EngineRef engine_ = EngineRef::current();
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* emailLabel_ = nullptr;
    QLabel* codeLabel_ = nullptr;
    QLabel* securityTitle_ = nullptr;
    QLabel* securityNotice_ = nullptr;
    QLabel* foot_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* invite_ = nullptr;
    QLabel* emailError_ = nullptr;
    QLabel* codeError_ = nullptr;
    QLabel* unreachable_ = nullptr;
    QPushButton* sendCodeButton_ = nullptr;
    QPushButton* inviteToggle_ = nullptr;
    QPushButton* loginButton_ = nullptr;
    std::unique_ptr<Timer> countdownTimer_;
    int countdown_ = 0;
    bool loading_ = false;
    bool sendingCode_ = false;
    bool inviteExpanded_ = false;
    LoginForm::Problem emailProblem_ = LoginForm::Problem::none;
    LoginForm::Problem codeProblem_ = LoginForm::Problem::none;
    QList<Message> messages_;
};

} // namespace shell
