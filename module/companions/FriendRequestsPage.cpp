#include "FriendRequestsPage.h"

#include "Avatar.h"
#include "CompanionRows.h"
#include "CompanionValues.h"

#include "shell/AppStrings.h"

#include "kit/Toast.h"

#include <QLabel>
#include <QVBoxLayout>

namespace companions {

RequestItem RequestItem::fromMap(const QVariantMap& m)
{
    return { text(m, "userId"), text(m, "nickname"), text(m, "avatarUrl"), text(m, "message"), text(m, "time"), flag(m, "isUnread") };
}

FriendRequestsPage::FriendRequestsPage(QWidget* parent)
    : CompanionPage(QStringLiteral("friendRequests"), QStringLiteral("friendrequests"), Back::popOrFalse, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeTitleBar());
    list_ = new CompanionListView(QStringLiteral("friendRequests.list"), this);
    column->addWidget(list_, 1);
    connect(list_, &CompanionListView::tapped, this, [this](int row, int part) {
        if (row < 0 || row >= requests_.size() || part == Row::RowPart || part == Row::AvatarPart)
            return;
        answer(requests_.at(row).userId, part == Row::FirstButton);
    });
    connect(&AvatarCache::of(this), &AvatarCache::pictureReady, list_->viewport(), [this] { list_->viewport()->update(); });
    installHandler();
    retranslate();
    loadRequests();
}

void FriendRequestsPage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadRequests")) {
        [](QPointer<FriendRequestsPage> self, veneer::MethodReply reply) -> QCoro::Task<void> {
            co_await self->loadRequests();
            reply.success(true);
        }(this, reply);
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
        log(QStringLiteral("【好友请求】加载失败: ") + (r.isSuccess() ? QStringLiteral("requests is not a list") : errorText(r)));
    } else if (!r.value.isNull()) {
        requests_.clear();
        for (const QVariant& v : requests.toList())
            requests_.append(RequestItem::fromMap(v.toMap()));
    }
    loading_ = false;
    refresh();
}

QCoro::Task<void> FriendRequestsPage::answer(QString userId, bool accept)
{
    QPointer<FriendRequestsPage> self(this);
    const veneer::MethodResponse r = co_await ask(accept ? QStringLiteral("acceptRequest") : QStringLiteral("rejectRequest"),
                                                  one(QStringLiteral("userId"), userId));
    if (!self)
        co_return;
    const shell::AppStrings s = shell::S(this);
    QString message;
    if (r.isSuccess()) {
        requests_.removeIf([&](const RequestItem& item) { return item.userId == userId; });
        message = accept ? s.requestsAccepted() : s.requestsDeclined();
    } else {
        message = s.requestsFailed() + QStringLiteral(": ") + errorText(r);
    }
    messages_.append(message);
    showMessage(message, !r.isSuccess());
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
    if (loading_)
        kit::Progress::show(list_);
    else
        kit::Progress::hide(list_);
    QList<ListRow> rows;
    if (!loading_ && requests_.isEmpty()) {
        ListRow empty = makeRow(QStringLiteral("empty"), Row::Kinds::Empty);
        empty.set(Row::Title, s.requestsEmpty() + QStringLiteral("\n") + s.requestsEmptyHint());
        rows.append(empty);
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
        row.set(Row::Height, 50 + 20 + 56);
        rows.append(row);
    }
    list_->rows()->setRows(rows);
}

} // namespace companions
