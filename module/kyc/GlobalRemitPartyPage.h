#pragma once
// The remittance wizard's sender or receiver page. List mode: the parties
// the server remembers for the currency, transfer type and payout method,
// one to pick ("Select"), with a manage mode whose bins drop a party from
// this page only. Add-form mode: last and first name, other info and the
// server-defined fields; "Confirm" hands back a new party record. The result
// is the record as a QJsonObject in the pop result. Named "remitParty.<part>".
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>

class QLineEdit;
class QVBoxLayout;
class QStackedWidget;
class QPushButton;

namespace kyc {

struct RemitPartyInputs {
    bool isSender = true;
    bool addForm = false;
    QString payoutCurrency;
    QString transferTypeId;
    QString payoutMethodId;
    QString language;
};

class GlobalRemitPartyPage : public QWidget {
public:
    explicit GlobalRemitPartyPage(RemitPartyInputs inputs, QWidget* parent = nullptr);

    // "first last" trimmed, "Unknown" when empty.
    static QString displayName(const QJsonObject& party);
    static QList<QJsonObject> partiesOf(const QJsonObject& reply);
    static QList<QJsonObject> fieldsOf(const QJsonObject& reply, bool isSender);
    // The new party: trimmed names and other info, "is_new" true, and what was
    // typed into the server's fields under their "name"; none when a name or a
    // required field is empty.
    static std::optional<QJsonObject> newParty(const QString& lastName, const QString& firstName,
        const QString& otherInfo, const QList<QJsonObject>& fields, const QStringList& fieldValues);

    bool isLoading() const { return loading_; }
    bool isManaging() const { return managing_; }
    const QList<QJsonObject>& parties() const { return parties_; }
    std::optional<int> selected() const { return selected_; }

private:
    QString t(const QString& key) const;
    QCoro::Task<void> load();
    void rebuildBody();
    void confirmSelection();
    void submitForm();
    QCoro::Task<void> deleteParty(int index);

    shell::EngineRef engine_ = shell::EngineRef::current();
    RemitPartyInputs in_;
    bool loading_ = false;
    bool loadFailed_ = false;
    QPushButton* confirm_ = nullptr;
    bool managing_ = false;
    QList<QJsonObject> parties_;
    std::optional<int> selected_;
    QList<QJsonObject> fields_;
    QStackedWidget* stack_;
    QWidget* body_;
    QVBoxLayout* bodyColumn_;
    QPushButton* view_ = nullptr;
    QPushButton* manage_ = nullptr;
    QLineEdit* lastName_ = nullptr;
    QLineEdit* firstName_ = nullptr;
    QLineEdit* otherInfo_ = nullptr;
    QList<QLineEdit*> fieldInputs_;
};

} // namespace kyc
