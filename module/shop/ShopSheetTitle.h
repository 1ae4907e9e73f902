#pragma once
// The top of the shop's bottom sheets: a grab handle, the title
// ("<prefix>.title"), an optional extra control and a round close button
// ("<prefix>.close") that closes the sheet without a value.
#include <QString>

class QWidget;

namespace shop {

QWidget* shopSheetTitle(QWidget* sheet, const QString& title, const QString& prefix, QWidget* extra = nullptr);

} // namespace shop
