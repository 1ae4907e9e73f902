#pragma once
// The remittance pages' app bar: a back arrow that closes the page (with no
// result) and the title; more buttons may follow in the returned row.
#include <QString>

class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QWidget;

namespace kyc {

QWidget* remitAppBar(
    QWidget* page, const QString& backName, const QString& titleName, QLabel** title, QHBoxLayout** row = nullptr);

// A remittance page's frame: its object name (which its background style
// selects), a column without margins holding the app bar ("<prefix>.back",
// "<prefix>.title"); the page's body goes below in the returned column.
QVBoxLayout* remitPageFrame(QWidget* page, const QString& pageName, const QString& background, const QString& prefix,
    QLabel** title, QHBoxLayout** row = nullptr);

} // namespace kyc
