#pragma once
// The input rows and buttons the account screens share, in the host palette.
#include <QString>

class GetSMSButton;
class GetSMSButtonDelegate;
class QLineEdit;
class QPushButton;
class QWidget;
class ViewController;

namespace accountui {
// A text field of the forms; named name, with the hint shown while empty.
QLineEdit* field(const QString& name, const QString& hint, QWidget* parent);
// A full-width button: the filled blue of the main action, or a plain one.
QPushButton* button(const QString& name, const QString& title, bool primary, QWidget* parent);
// A small text-only link button.
QPushButton* link(const QString& name, const QString& title, QWidget* parent);
// The mobile number and SMS code rows with the code button, as the login and
// the registration show them: "<prefix>.phone", "<prefix>.sms",
// "<prefix>.getSms", on a box named boxName. The button answers to owner;
// the number is cut at 11 characters and the code at 4 as they are typed.
struct PhoneCodeRows {
    QWidget* box = nullptr;
    QLineEdit* phone = nullptr;
    QLineEdit* sms = nullptr;
    GetSMSButton* getSms = nullptr;
};
PhoneCodeRows phoneCodeRows(const QString& prefix, const QString& boxName, QWidget* parent);
void attachCodeButton(const PhoneCodeRows& rows, ViewController* owner, GetSMSButtonDelegate* delegate);
// The catalogue text of key.
QString text(const char* key);
} // namespace accountui
