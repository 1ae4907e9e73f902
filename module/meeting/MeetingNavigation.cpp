#include "meeting/MeetingNavigation.h"

#include "kit/CustomPop.h"
#include "shell/Navigator.h"
#include "shell/PlaceholderPage.h"
#include "shell/PushAndWait.h"
#include "shell/ShellContext.h"

#include <QPointer>

namespace meeting {

// Until the detail page lands, the record opens a placeholder that carries
// the meeting's id, so the list's side of the route is complete.
QCoro::Task<bool> openMeetingDetail(QWidget* from, const MeetingInfo& meeting)
{
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(from);
    if (!navigator)
        co_return false;
    QWidget* page = shell::EngineRef::of(from).run([] {
        return new shell::PlaceholderPage(QStringLiteral("MeetingDetailPage"), QStringLiteral("MeetingDetailPage"));
    });
    page->setProperty("meetingId", meeting.meetingId.value_or(QString()));
    const QVariant result = co_await shell::pushAndWait(navigator, page);
    co_return result.toBool();
}

} // namespace meeting
