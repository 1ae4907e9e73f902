#pragma once
// The sign-in dialog a tab shows when a server asks for a user name and a
// password: titled "Login", the server's host (plain text), the fields
// "Username" and "Password" (its text hidden as "•"), and "Cancel" and "Ok".
// Both buttons close it; closed any other way it counts as "Cancel". Named
// "httpAuth"; its parts "httpAuth.host", "httpAuth.user", "httpAuth.password",
// "httpAuth.cancel" and "httpAuth.ok".
#include <QCoroTask>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace browser {

struct HttpAuthDecision {
    bool proceed = false;
    // As typed; whoever answers the server trims the user name.
    QString user;
    QString password;
};

class HttpAuthDialog : public QWidget {
    Q_OBJECT
public:
    // The fields start with the texts given (what was typed last time).
    HttpAuthDialog(const QString& host, const QString& user, const QString& password, QWidget* parent = nullptr);

    // Shows the dialog over the navigator holding `context`; the decision
    // once it closes (cancel when there is no navigator to show it on).
    static QCoro::Task<HttpAuthDecision> ask(QWidget* context, QString host, QString user, QString password);

private:
    void finish(bool proceed);

    QLineEdit* user_;
    QLineEdit* password_;
};

} // namespace browser
