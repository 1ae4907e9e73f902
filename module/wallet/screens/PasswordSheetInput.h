#pragma once
// The wallet password field of a confirmation sheet: obscured with its eye,
// the hint "请输入密码", the password characters and at most 20 of them. It
// sets the margins of `content`'s column and adds itself to it.
class Input;
class QString;
class QWidget;

Input* passwordSheetInput(QWidget* content, const QString& name);
