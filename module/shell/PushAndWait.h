#pragma once
// Pushes a page on a navigator and yields the value it is popped with
// (invalid when popped without one, or at once without a navigator, the
// page then deleted). Main thread only.
#include <QCoroTask>
#include <QVariant>

class QWidget;

namespace shell {

class Navigator;

QCoro::Task<QVariant> pushAndWait(Navigator* navigator, QWidget* page);
// The same for a page laid over the navigator's open sheets and dialogs, as
// its top overlay: it closes back to them.
QCoro::Task<QVariant> presentAndWait(Navigator* navigator, QWidget* page);

} // namespace shell
