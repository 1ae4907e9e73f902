#pragma once
// The mnemonic shown for the user to write down: the hints, the words in a
// two-column grid ("displayMnemonic.word<N>", N from 1) each with its number,
// and the button "displayMnemonic.next". It keeps no state of its own.
#include <QWidget>
#include <functional>

class DisplayMnemonic : public QWidget {
public:
    DisplayMnemonic(const QString& mnemonic, std::function<void()> onNext, QWidget* parent = nullptr);
};
