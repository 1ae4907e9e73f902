#pragma once
// The login engine's only screen: e-mail, verification code and an optional
// invite code; asks the finance API for a code and logs in, then hands the
// e-mail and both tokens to the host ("onLoginSuccess" on "com.oru.chat/login").
// Remembers the last address through the host's preference store. Texts are
// Chinese only. Messages show as snack bars (green success, red error).
#include "shell/ShellContext.h"

#include "os/Timer.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QVariantAnimation;

namespace shell {

class LoginPage : public QWidget {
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
    QList<Message> messages() const { return messages_; }
    void finishAnimations();

private:
    QCoro::Task<void> loadSavedEmail();
    QCoro::Task<void> sendCode();
    QCoro::Task<void> login();
    bool validateForm();
    void startCountDown();
    void toggleInvite();
    void showMessage(bool success, const QString& text);
    void refresh();

    EngineRef engine_ = EngineRef::current();
    QLineEdit* email_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* invite_ = nullptr;
    QLabel* emailError_ = nullptr;
    QLabel* codeError_ = nullptr;
    QPushButton* sendCodeButton_ = nullptr;
    QPushButton* inviteToggle_ = nullptr;
    QPushButton* loginButton_ = nullptr;
    QLabel* snackBar_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    std::unique_ptr<Timer> countdownTimer_;
    int countdown_ = 0;
    bool loading_ = false;
    bool sendingCode_ = false;
    bool inviteExpanded_ = false;
    QList<Message> messages_;
};

} // namespace shell
