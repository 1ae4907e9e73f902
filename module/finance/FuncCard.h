#pragma once
// The finance home's white card of the three main actions: Receive,
// Transfer and Scan ("funcCard.<item>"). It only calls back.
#include <QWidget>
#include <functional>

class QLabel;

namespace finance {

class FuncCard : public QWidget {
public:
    FuncCard(std::function<void()> onReceive, std::function<void()> onTransfer, std::function<void()> onScan,
        QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QList<QLabel*> labels_;
};

} // namespace finance
