#pragma once
// The warning step before the mnemonic is shown: the hints, three cards and
// the acknowledgement row ("tipMnemonic.agree"), unticked at first; a tap on
// the row flips it, and the button "tipMnemonic.next" is enabled only while
// it is ticked.
#include <QWidget>
#include <functional>

namespace kit {
class SubmitButton;
}
class QLabel;

class TipMnemonic : public QWidget {
public:
    explicit TipMnemonic(std::function<void()> onNext, QWidget* parent = nullptr);
    bool agreed() const { return agreed_; }

private:
    void toggle();

    std::function<void()> onNext_;
    bool agreed_ = false;
    QLabel* tick_ = nullptr;
    kit::SubmitButton* next_ = nullptr;
};
