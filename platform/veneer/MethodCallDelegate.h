#pragma once
// What a plug-in instance implements to serve one method channel.
#include "veneer/MethodCall.h"
#include "veneer/MethodReply.h"
#include "veneer/VeneerExport.h"

namespace veneer {

class VENEER_EXPORT MethodCallDelegate {
public:
    virtual ~MethodCallDelegate();
    virtual void handleMethodCall(const MethodCall& call, MethodReply result) = 0;
};

} // namespace veneer
