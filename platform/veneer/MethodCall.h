#pragma once
#include <QString>
#include <QVariant>

namespace veneer {

// One incoming method call: the method's name and its arguments (any codec value).
struct MethodCall {
    QString method;
    QVariant arguments;
};

} // namespace veneer
