#pragma once
// Receives the target chosen by a chooser (native or hosted) with the extra
// object and request code its opener gave.
#include "screens/TargetEntity.h"

#include <QVariant>

class UserChooseCompleteDelegate {
public:
    // Request codes in use.
    enum RequestCode : int {
        SendContactCard = 1,
        ForwardMessage = 2,
        MentionMember = 3,
        ForwardShortVideo = 1001,
    };

    virtual ~UserChooseCompleteDelegate() = default;
    virtual void processTargetChooseComplete(const TargetPtr& target, const QVariant& extraObj, int requestCode) = 0;
};
