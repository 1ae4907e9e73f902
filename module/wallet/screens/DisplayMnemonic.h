#pragma once
// The mnemonic shown for the user to write down: the hints, the words in a
// two-column grid ("displayMnemonic.word<N>", N from 1) each with its number,
// and the button "displayMnemonic.next". It keeps no state of its own. While
// its route is open, each screenshot opens the warning for a mnemonic unless
// one is already showing anywhere in the app (one process-wide flag).
#include <QWidget>
#include <functional>

class DisplayMnemonic : public QWidget {
public:
    DisplayMnemonic(const QString& mnemonic, std::function<void()> onNext, QWidget* parent = nullptr);
    // Whether a mnemonic screenshot warning is open anywhere in the app.
    static bool isWarningShowing();

protected:
    // The first showing registers, once per route, the screenshot warning for a mnemonic.
    void showEvent(QShowEvent* event) override;
};
