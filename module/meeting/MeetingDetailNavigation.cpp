#include "finance/FinanceCalls.h"
#include "kit/CustomPop.h"
#include "meeting/MeetingDetailPage.h"
#include "meeting/MeetingNavigation.h"
#include "shell/Navigator.h"
#include "shell/PushAndWait.h"

#include <QPointer>

namespace meeting {

// The detail page is made for the user the host names ("getUserInfo" on the
// meeting channel: "uid", "nickname", "avatar"), so the host
// comparison and the server calls use the signed-in user.
QCoro::Task<bool> openMeetingDetail(QWidget* from, const MeetingInfo& meeting)
{
    QPointer<QWidget> opener(from);
    const shell::EngineRef engine = shell::EngineRef::of(from);
    const veneer::MethodResponse answer
        = co_await finance::callEngineHost(engine, MeetingDetailPage::kMeetingChannel, QStringLiteral("getUserInfo"));
    if (!opener)
        co_return false;
    const QVariantMap user = answer.isSuccess() ? answer.value.toMap() : QVariantMap();
    const QString userId = user.value(QStringLiteral("uid")).toString();
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(opener);
    if (!navigator)
        co_return false;
    QWidget* page = engine.run([&] {
        return new MeetingDetailPage(meeting, userId, user.value(QStringLiteral("nickname")).toString(),
            user.value(QStringLiteral("avatar")).toString());
    });
    engine.attach(page);
    const QVariant result = co_await shell::pushAndWait(navigator, page);
    co_return result.toBool();
}

} // namespace meeting
