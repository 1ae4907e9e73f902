#include "FriendRequestsPage.h"

#include "Avatar.h"
#include "CompanionRows.h"
#include "CompanionValues.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"

#include <QLabel>
#include <QVBoxLayout>

namespace companions {

RequestItem RequestItem::fromMap(const QVariantMap& m)
{
    return { text(m, "userId"), text(m, "nickname"), text(m, "avatarUrl"), text(m, "message"), text(m, "time"),
        flag(m, "isUnread") };
}

FriendRequestsPage::FriendRequestsPage(QWidget* parent)
    : CompanionPage(QStringLiteral("friendRequests"), QStringLiteral("friendrequests"), Back::popOrFalse, parent)
{
    QVBoxLayout* column = startColumn();
    list_ = addList(column);
    connect(list_, &CompanionListView::pulledToRefresh, this, [this] { refreshByPull(loadRequests()); });
    connect(list_, &CompanionListView::tapped, this, [this](int row, int part) {
        if (row < 0 || row >= requests_.size() || part == Row::RowPart || part == Row::AvatarPart)
            return;
        answer(requests_.at(row).userId, part == Row::FirstButton);
    });
    installHandler();
    retranslate();
    loadRequests();
}

void FriendRequestsPage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadRequests")) {
        answerAfter(loadRequests(), reply, true);
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

QCoro::Task<void> FriendRequestsPage::loadRequests()
{
    QPointer<FriendRequestsPage> self(this);
    loading_ = true;
    refresh();
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getRequests"), {}, true);
    if (!self)
        co_return;
    const QVariant requests = r.value.toMap().value(QStringLiteral("requests"));
    if (!r.isSuccess() || (requests.isValid() && !requests.isNull() && requests.typeId() != QMetaType::QVariantList)) {
        log(QStringLiteral("【好友请求】加载失败: ")
            + (r.isSuccess() ? QStringLiteral("requests is not a list") : errorText(r)));
        // Rows already shown stay; without any, the page says the load failed.
        failed_ = true;
    } else if (!r.value.isNull()) {
        failed_ = false;
        requests_.clear();
        for (const QVariant& v : requests.toList())
            requests_.append(RequestItem::fromMap(v.toMap()));
    }
    loading_ = false;
    refresh();
}

QCoro::Task<void> FriendRequestsPage::answer(QString userId, bool accept)
{
    // One answer per request at a time: a second tap would send a second packet.
    if (answering_.contains(userId))
        co_return;
    answering_.insert(userId);
    QPointer<FriendRequestsPage> self(this);
    const veneer::MethodResponse r
        = co_await ask(accept ? QStringLiteral("acceptRequest") : QStringLiteral("rejectRequest"),
            one(QStringLiteral("userId"), userId));
    if (!self)
        co_return;
    answering_.remove(userId);
    const shell::AppStrings s = shell::S(this);
    QString message;
    // The host answers 0 when it could not hand the answer to the IM core:
    // nothing was sent, so the request is still waiting.
    const bool sent = r.isSuccess() && !isRefusal(r.value);
    if (sent) {
        requests_.removeIf([&](const RequestItem& item) { return item.userId == userId; });
        message = accept ? s.requestsAccepted() : s.requestsDeclined();
    } else {
        message = r.isSuccess() ? s.requestsFailed() : s.requestsFailed() + QStringLiteral(": ") + errorText(r);
    }
    messages_.append(message);
    showMessage(message, !sent);
    refresh();
}

void FriendRequestsPage::retranslate()
{
    title_->setText(shell::S(this).requestsTitle());
    refresh();
}

void FriendRequestsPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    showBusy(list_, loading_ || isRefreshing());
    showLoadFailed(list_, !loading_ && failed_ && requests_.isEmpty(), [this] { loadRequests(); });
    QList<ListRow> rows;
    if (!loading_ && requests_.isEmpty()) {
        rows.append(emptyRow(s.requestsEmpty() + QStringLiteral("\n") + s.requestsEmptyHint()));
    }
    for (int i = 0; i < requests_.size() && !loading_; ++i) {
        const RequestItem& r = requests_.at(i);
        ListRow row = makeRow(QStringLiteral("request:%1:%2").arg(i).arg(r.userId), Row::Kinds::Person);
        row.set(Row::Title, r.nickname.isEmpty() ? s.requestsUnknownUser() : r.nickname);
        row.set(Row::Subtitle, r.message);
        row.set(Row::Detail, r.time);
        row.set(Row::AvatarUrl, r.avatarUrl);
        row.set(Row::AvatarKey, r.userId.isEmpty() ? QString() : userAvatarCacheKey(r.userId));
        row.set(Row::AvatarName, r.nickname);
        row.set(Row::AvatarSize, 50);
        row.set(Row::AvatarRadius, 8);
        row.set(Row::Dot, r.isUnread ? 2 : 0);
        row.set(Row::Buttons, QStringList { s.requestsAccept(), s.requestsDecline() });
        row.set(Row::ButtonNames, QStringList { QStringLiteral("accept"), QStringLiteral("decline") });
        row.set(Row::Height, 50 + 20 + 56);
        rows.append(row);
    }
    list_->rows()->setRows(rows);
}

} // namespace companions
