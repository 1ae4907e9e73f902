#pragma once
// The wallet's preferences ("/preference"): "默认法币" ("preference.unit")
// with the stored fiat unit and "语言" ("preference.language") with the
// wallet language's name. Each opens its picker; a new unit refreshes the
// home's prices and balances.
#include <QCoroTask>
#include <QWidget>

class WalletHandler;
namespace kit {
class UserCenterCell;
}

class PreferenceScreen : public QWidget {
    Q_OBJECT
public:
    explicit PreferenceScreen(WalletHandler* handler, QWidget* parent = nullptr);

    // What the two rows show now.
    QString unitShown() const;
    QString languageShown() const;
    // The display name of the current wallet language; Simplified Chinese's
    // when the wallet does not offer it.
    static QString languageName();

private:
    QCoro::Task<void> pickUnit();
    QCoro::Task<void> pickLanguage();

    WalletHandler* handler_;
    kit::UserCenterCell* unit_ = nullptr;
    kit::UserCenterCell* language_ = nullptr;
};
