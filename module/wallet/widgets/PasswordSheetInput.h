#pragma once
// The wallet password field of a confirmation sheet: obscured with its eye,
// the hint "请输入密码", the password characters and at most 20 of them. It
// sets the margins of `content`'s column and adds itself to it.
class Input;
class QString;
class QWidget;

Input* passwordSheetInput(QWidget* content, const QString& name);

#include <QCoroTask>
#include <QPointer>
#include <functional>

// The bottom sheet that asks for the wallet password: the field
// ("<name>"), the tip below it when given, and "确认" ("<name>.confirm"),
// enabled while the field has text. A tap runs `check` (which shows why a
// password is refused); a right password closes the sheet. Yields it, or an
// empty text when the sheet was closed without one. The sheet is the
// wallet's bottom sheet, or the kit's titled one when `kitSheet` is set.
QCoro::Task<QString> askPassword(QPointer<QWidget> context, QString title, QString name,
    std::function<QCoro::Task<bool>(QString)> check, QString tip = {}, bool kitSheet = false);
