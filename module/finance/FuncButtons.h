#pragma once
// The finance home's row of four secondary actions under the card: Bills,
// Apply, card Transfer and Exchange ("funcButtons.<item>"). It only calls back.
#include <QWidget>
#include <functional>

class QLabel;

namespace finance {

class FuncButtons : public QWidget {
public:
    FuncButtons(std::function<void()> onBills, std::function<void()> onApply, std::function<void()> onCardTransfer,
        std::function<void()> onExchange, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QList<QLabel*> labels_;
};

} // namespace finance
