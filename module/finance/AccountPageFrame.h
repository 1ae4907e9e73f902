#pragma once
// The frame the fiat, USDT and KWO account pages share: a header band in the
// account's colours with back, title, refresh, a label and the headline
// amount (and, for USDT and KWO, a row of action buttons), and a body that
// shows a spinner while loading, the error view when a message is set, or the
// page's content in a list that a pull refreshes. The load: the token, the
// user info, then the page's own use of its "data". Widgets are named
// "account.<part>"; the page itself after its type.
#include "finance/StatementState.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace finance {

class AccountPageFrame : public QWidget {
public:
    struct Texts {
        QString title;
        QString headerLabel;
        QString unit;
        QString loadFailed;
        QString networkErrorPrefix; // followed by the exception's text
        QString retry;
    };

    AccountPageFrame(const QString& name, QList<QColor> gradient, QWidget* parent);

    QCoro::Task<void> loadData();
    bool loading() const { return loading_; }
    const std::optional<QString>& message() const { return message_; }

protected:
    virtual Texts texts() const = 0;
    // The headline amount of the user info "data", and the content built from it.
    virtual void apply(const QJsonObject& data) = 0;
    // The content's texts again, after a language change.
    virtual void retranslateContent() { }
    // Work after a successful user info (the KWO page's recent records).
    virtual QCoro::Task<void> afterLoad() { co_return; }
    // Starts the first load and shows the texts; call at the end of the subclass's constructor.
    void start();
    void setHeadline(const QString& amount);
    void setActionRow(QWidget* row);
    // The content's column (inside the scrolling list), for the page to fill.
    QVBoxLayout* content() const { return content_; }
    void clearContent();
    void retranslate();
    void changeEvent(QEvent* event) override;
    void render();

    shell::EngineRef engine_;

private:
    bool loading_ = true;
    std::optional<QString> message_;
    QLabel* title_;
    QLabel* headerLabel_;
    QLabel* amount_;
    QLabel* unit_;
    QVBoxLayout* band_;
    QStackedWidget* body_;
    QLabel* errorMessage_;
    QPushButton* retry_;
    QVBoxLayout* content_;
};

// The records of a statement reply ("data" a list), or nothing when the
// reply failed (logged after `logPrefix`) or is no success.
std::optional<QList<StatementRow>> recordsOf(const shellapi::ApiReply& reply, const QString& logPrefix);
// One row per record (direction, description, time, signed amount), named
// "account.record" with "account.recordTitle", "...Time" and "...Amount".
void addRecordRows(QVBoxLayout* column, const QList<StatementRow>& records, QWidget* parent);

// The USDT and KWO pages' row of four actions that are not available yet:
// each shows "<ticker><action> 功能开发中" for one second.
QWidget* comingSoonActions(const QString& ticker, QWidget* parent);

} // namespace finance
