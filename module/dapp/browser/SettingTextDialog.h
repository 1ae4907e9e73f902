#pragma once
// An alert of the browser settings page that takes one text: a field with a
// hint, on one line or wrapping (for a long text such as a user agent),
// that the keyboard's go action (Return) submits, closing the alert with
// the text as typed. A switch may stand above the field: each change is
// handed on at once, and the field takes text only while the switch is on.
// It has no buttons; closed any other way (a tap beside it, Escape) it
// yields nothing, and what the switch handed on stays. Named by its maker
// ("<name>"), its field "<name>.field" and its switch "<name>.switch". UI
// thread only.
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;

namespace browser {

class SettingTextDialog : public QWidget {
    Q_OBJECT
public:
    struct Switch {
        bool on = false;
        // The switch's title while on and while off.
        QString onText;
        QString offText;
        std::function<void(bool on)> changed;
    };

    SettingTextDialog(const QString& name, const QString& hint, const QString& text, bool wraps,
        std::optional<Switch> toggle = std::nullopt, QWidget* parent = nullptr);

    QWidget* field() const { return field_; }
    QCheckBox* toggle() const { return switch_; }

    // Shows the dialog over the navigator holding `context`: the text
    // submitted, none when it closed otherwise (at once without a navigator).
    static QCoro::Task<std::optional<QString>> open(QWidget* context, SettingTextDialog* dialog);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void submit(const QString& text);

    QWidget* field_ = nullptr;
    QCheckBox* switch_ = nullptr;
};

} // namespace browser
