#pragma once
// The frame of the finance home's option sheets: a white sheet with rounded
// top corners, a drag handle, a title and one card per option. A tap on a card
// closes the sheet first and then runs that option's callback; closing the
// sheet any other way runs none. Object names: "<name>.title",
// "<name>.option<i>", "<name>.option<i>.title", "<name>.option<i>.desc".
#include <QString>
#include <QWidget>
#include <functional>

namespace finance {

class FinanceOptionSheet : public QWidget {
public:
    struct Option {
        QString title;
        QString description;
        std::function<void()> onTap;
    };

    FinanceOptionSheet(const QString& name, const QString& title, QList<Option> options, QWidget* parent = nullptr);

    // Opens the sheet over the root navigator of context's engine and returns at once.
    static void present(QWidget* context, FinanceOptionSheet* sheet);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace finance
