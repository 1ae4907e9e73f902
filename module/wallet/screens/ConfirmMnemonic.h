#pragma once
// The check of the noted mnemonic: the three asked positions ("第@个"), three
// answer slots ("confirmMnemonic.slot<i>", a tap puts the word back), the
// pool of the shuffled words ("confirmMnemonic.pool<i>", picked ones dimmed
// and inert) and the button "confirmMnemonic.confirm", enabled only when a
// confirm callback is given. It keeps no state: the page rebuilds it from the
// setup state.
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class ConfirmMnemonic : public QWidget {
public:
    struct Fields {
        QStringList pool;
        QStringList picked;
        QList<int> positions;
        bool isError = false;
        std::function<void()> onConfirm; // absent: the button is disabled
        std::function<void(const QString& word)> onPick;
        std::function<void(const QString& word)> onPutBack;
        bool canPickMore = true;
    };

    explicit ConfirmMnemonic(Fields fields, QWidget* parent = nullptr);

private:
    Fields fields_;
};
