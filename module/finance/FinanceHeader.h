#pragma once
// The finance home's top bar: the two-segment switch (the finance centre,
// always drawn as the selected one, and "Web3") and the language button with
// its language sheet. Named "financeHeader.<part>"; the sheet's options
// "languageSheet.<code>".
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace finance {

class FinanceHeader : public QWidget {
public:
    FinanceHeader(std::function<void()> onLanguageSelected, std::function<void(bool financeTab)> onTabSelected,
        QWidget* parent = nullptr);
    // The language button's text for a language code.
    static QString languageName(const QString& code);
    // The sheet's badge of a code ("中", "EN", "日", "한"; any other code upper-cased).
    static QString languageBadge(const QString& code);
    // Builds the language sheet's content, as the button opens it.
    QWidget* buildLanguageSheet(std::function<void(const QString& code)> onPick);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showLanguageDialog();

    std::function<void()> onLanguageSelected_;
    std::function<void(bool)> onTabSelected_;
    QPushButton* financeTab_;
    QPushButton* web3Tab_;
    QPushButton* language_;
};

} // namespace finance
