#pragma once
// The remittance pages' app bar: a back arrow that closes the page (with no
// result) and the title; more buttons may follow in the returned row.
#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace kyc {

QWidget* remitAppBar(QWidget* page, const QString& backName, const QString& titleName, QLabel** title, QHBoxLayout** row = nullptr);

} // namespace kyc
