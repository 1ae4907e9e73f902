#pragma once
// How a native screen reports a result to the screen that opened it: the
// opener attaches itself to the opened screen (held weakly), and the opened
// screen reports a request code, a result code (kResultOk means OK) and
// optional data. Main thread only.
#include <QVariant>

class QObject;

class ViewControllerResultBackDelegate {
public:
    static constexpr int kResultOk = -1;

    virtual ~ViewControllerResultBackDelegate() = default;
    virtual void onViewControllerResultBack(int requestCode, int resultCode, const QVariant& data) = 0;

    // Makes delegate (a QObject, so that its end is seen) the resultBackdelegate
    // of the opened screen; a null opened screen is ignored.
    static void attach(QObject* opened, QObject* delegate);
    // Reports to the opened screen's delegate when it still exists; false when
    // there is none.
    static bool report(QObject* opened, int requestCode, int resultCode, const QVariant& data = {});
};
