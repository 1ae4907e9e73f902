#pragma once
// The meeting pages' way to each other. The list opens a meeting's detail page
// with the record it shows; the detail page asks the host who the user is.
// Yields true when the detail page deleted the meeting, so the opener reloads.
#include "meeting/api/MeetingInfo.h"

#include <QCoroTask>

class QWidget;

namespace meeting {

using voiceroom::MeetingInfo;

QCoro::Task<bool> openMeetingDetail(QWidget* from, const MeetingInfo& meeting);

} // namespace meeting
