#pragma once
// The statement of one card under its page on the my-cards page: a title
// line with the period chooser, then a spinner, the error view with "Tap to
// Retry", the empty view, or the rows (a list view painted by a delegate,
// as tall as its rows; the page scrolls). Only the active view (the card on
// screen) loads. Every load and every deactivation raises a sequence number,
// and a reply is applied only when it carries the current number and the
// view's card id, so a late reply for an older request or another card never
// shows. Texts in the language code the view was made with. Widgets are named
// "statement.<part>", the period sheet's "statementPeriods.<part>".
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace cards {

// What one statement row shows.
struct StatementRow {
    enum class Icon { Failed, Auth, Move };
    enum class Tone { Success, Failure, Pending };
    enum class AmountTone { Spend, Plain, Failed };
    Icon icon = Icon::Move;
    QString kind;
    QString status;
    Tone statusTone = Tone::Pending;
    QString subtitle; // source label, two spaces, time
    QString amount;
    AmountTone amountTone = AmountTone::Plain;
    QString currency;

    static StatementRow of(const QJsonObject& record, const QString& language);
    // Characters 5 to 16 of a time of 16 or more ("05-01 12:34"); a shorter one whole.
    static QString timeText(const QString& time);
    static QString sourceLabel(const QString& source, const QString& language);
};

class CardStatementView : public QWidget {
public:
    CardStatementView(QString cardId, QString language, bool active, QWidget* parent = nullptr);

    QString cardId() const { return cardId_; }
    bool isActive() const { return active_; }
    bool loading() const { return loading_; }
    std::optional<QString> error() const { return error_; }
    const QList<QJsonObject>& rows() const { return rows_; }
    QString period() const { return period_; }
    int sequence() const { return sequence_; }

    // Turning active resets and loads; turning inactive drops what is under way.
    void setActive(bool active);
    QCoro::Task<void> loadTransactions();
    // A period different from the current one is set and loaded.
    void choosePeriod(const QString& period);
    QCoro::Task<void> showFilterDialog();

private:
    void invalidateInFlight() { ++sequence_; }
    void render();

    shell::EngineRef engine_;
    QString cardId_;
    QString language_;
    bool active_;
    bool loading_ = false;
    std::optional<QString> error_;
    QList<QJsonObject> rows_;
    QString period_;
    int sequence_ = 0;

    QPushButton* periodButton_;
    QStackedWidget* body_;
    QLabel* errorText_;
    QListView* list_;
};

} // namespace cards
