#pragma once
// The input rows and buttons the account screens share, in the host palette.
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace accountui {
// A text field of the forms; named name, with the hint shown while empty.
QLineEdit* field(const QString& name, const QString& hint, QWidget* parent);
// A full-width button: the filled blue of the main action, or a plain one.
QPushButton* button(const QString& name, const QString& title, bool primary, QWidget* parent);
// A small text-only link button.
QPushButton* link(const QString& name, const QString& title, QWidget* parent);
// The catalogue text of key.
QString text(const char* key);
} // namespace accountui
