#pragma once
// The top of the shop's bottom sheets: a grab handle, the title
// ("<prefix>.title"), an optional extra control and a round close button
// ("<prefix>.close") that closes the sheet without a value.
#include <QString>

class QWidget;

namespace shop {

QWidget* shopSheetTitle(QWidget* sheet, const QString& title, const QString& prefix, QWidget* extra = nullptr);

} // namespace shop

class QPushButton;
class QVBoxLayout;

namespace shop {

// Makes `sheet` a bottom sheet named `name`: its colour with rounded top
// corners, `percent` of the screen height high; gives its empty column.
QVBoxLayout* shopSheetFrame(QWidget* sheet, const QString& name, const QString& colour, int percent, int screenHeight);
// The wide rounded accent button at the bottom of the shop's pages and sheets.
QPushButton* shopWideButton(const QString& text, const QString& name, QWidget* parent);

} // namespace shop
