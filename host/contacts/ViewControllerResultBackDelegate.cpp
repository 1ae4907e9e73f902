#include "contacts/ViewControllerResultBackDelegate.h"

#include <QObject>
#include <QPointer>

namespace {
const char* const kProperty = "resultBackdelegate";
}

void ViewControllerResultBackDelegate::attach(QObject* opened, QObject* delegate)
{
    if (!opened)
        return;
    opened->setProperty(kProperty, QVariant::fromValue(QPointer<QObject>(delegate)));
}

bool ViewControllerResultBackDelegate::report(QObject* opened, int requestCode, int resultCode, const QVariant& data)
{
    if (!opened)
        return false;
    const QPointer<QObject> target = opened->property(kProperty).value<QPointer<QObject>>();
    auto* delegate = dynamic_cast<ViewControllerResultBackDelegate*>(target.data());
    if (!delegate)
        return false;
    delegate->onViewControllerResultBack(requestCode, resultCode, data);
    return true;
}
