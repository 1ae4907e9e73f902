#pragma once
// Every money account of the user in three sections (cards, fiat, crypto)
// with their USD totals, the switches that choose which accounts the finance
// home counts, and the ways into the account pages. Amounts always show here.
// Widgets are named "allAccounts.<part>".
#include "finance/AccountVisibilitySettings.h"
#include "finance/CurrencyData.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace finance {

class AccountSwitch;

// One card of the card list as its row shows it.
struct CardRowData {
    QString number; // through formatCardNumber
    QString typeName;
    QString balance; // the server's value as text, "0.00" when missing
    QString currency;
    QString typeId;
    QString scheme;
    // A type named by its kind ("virtual", "physical", in any case) is shown
    // as the card catalogue names it in the language given (English when none).
    static CardRowData of(const QJsonObject& card, const QString& language = QStringLiteral("en"));
};

class AllAccountsPage : public QWidget {
public:
    explicit AllAccountsPage(QWidget* parent = nullptr);

    // Fewer than 16 characters unchanged; else the first 16 in four groups joined by "-".
    static QString formatCardNumber(const QString& number);

    QCoro::Task<void> loadData();
    bool loading() const { return loading_; }
    const std::optional<QString>& error() const { return error_; }
    const AccountVisibilitySettings& visibility() const { return visible_; }
    QString fiatTotal() const { return fiatTotal_; }
    QString cryptoTotal() const { return cryptoTotal_; }
    QString usdtText() const { return usdtText_; }
    QString kwoText() const { return kwoText_; }
    const QList<CurrencyData>& fiat() const { return fiat_; }
    const QJsonArray& cards() const { return cards_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> initPage();
    QCoro::Task<void> loadVisibilitySettings();
    QCoro::Task<void> toggleAccountVisibility(QString kind, bool visible, QString name);
    QCoro::Task<void> toggleCryptoAccountVisibility(bool visible);
    QCoro::Task<void> open(QWidget* page);
    void applyUserInfo(const QJsonObject& data);
    QString t(const char* key) const;
    void render();
    void rebuildSections();

    shell::EngineRef engine_;
    bool loading_ = true;
    std::optional<QString> error_;
    QJsonArray cards_;
    AccountVisibilitySettings visible_;
    // Taps on the switches so far, so that reading the stored flags does not undo one.
    int toggles_ = 0;
    QList<CurrencyData> fiat_;
    QString fiatTotal_ = QStringLiteral("0.00");
    QString usdtText_ = QStringLiteral("0.00");
    QString kwoText_ = QStringLiteral("0.00");
    QString cryptoTotal_ = QStringLiteral("0.00");

    QLabel* title_;
    QStackedWidget* body_;
    QLabel* errorMessage_;
    QPushButton* retry_;
    QVBoxLayout* sections_;
    AccountSwitch* cardSwitch_ = nullptr;
    AccountSwitch* fiatSwitch_ = nullptr;
    AccountSwitch* cryptoSwitch_ = nullptr;
};

} // namespace finance
