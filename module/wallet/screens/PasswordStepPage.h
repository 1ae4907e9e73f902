#pragma once
// The two password steps of the create page: "InputMnemonic" sets the
// 6-digit wallet password, "ReInputMnemonic" asks for it again. Digits come
// from the kit's keypad; the page reports them through its callback 500 ms
// after the sixth (PinEntry). Each step starts with no digit entered.
#include "wallet/screens/PinEntry.h"

#include <QWidget>
#include <functional>

class PinView;

class PasswordStepPage : public QWidget {
public:
    enum class Kind { input, reinput };

    PasswordStepPage(Kind kind, std::function<void(const QString& digits)> onComplete, QWidget* parent = nullptr);
    static QString titleText(Kind kind);
    const PinEntry& entry() const { return entry_; }

private:
    void refresh();

    PinEntry entry_;
    PinView* pin_ = nullptr;
};
