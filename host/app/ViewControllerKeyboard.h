#pragma once
// What every host screen can do whatever its class: close the keyboard when a
// field's return key is pressed or the background is tapped, and show an
// information toast. Main thread only.
#include <QString>

class QLineEdit;
class QWidget;
class Toast;

// Ends editing of that field: the keyboard closes.
void E_textFieldDidEndOnExit(QLineEdit* field);
// Logs the tap and ends editing in the whole application.
void E_clickBgToHideKeyboard();
// A toast in the centre of parent for 3 seconds: title, content and the
// information image. Null when there is no parent and no key window.
Toast* E_showToastInfo(const QString& title, const QString& content, QWidget* parent);
