#include "MentionSelectPage.h"

#include "Avatar.h"
#include "CompanionRows.h"
#include "CompanionValues.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace companions {

MentionSelectPage::MentionSelectPage(QWidget* parent)
    : CompanionPage(QStringLiteral("mentionSelect"), QStringLiteral("mentionselect"), Back::backAction, parent)
{
    QVBoxLayout* column = startColumn();
    search_ = addSearchStrip(column);
    list_ = addList(column);
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(list_, &CompanionListView::tapped, this, [this](int row, int) {
        if (row >= 0 && row < shown_.size())
            selectMember(shown_.at(row));
    });
    installHandler();
    retranslate();
    loadMembers();
}

void MentionSelectPage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reload")) {
        members_.clear();
        loading_ = true;
        search_->clear();
        refresh();
        loadMembers();
        reply.success();
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

void MentionSelectPage::handleBack()
{
    if (!engine_) {
        popNavigator();
        return;
    }
    channel().invokeMethod(QStringLiteral("cancel"));
}

QCoro::Task<void> MentionSelectPage::loadMembers()
{
    QPointer<MentionSelectPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getGroupMembers"));
    if (!self)
        co_return;
    failed_ = !r.isSuccess();
    if (failed_) {
        log(QStringLiteral("【@选人】加载失败: ") + errorText(r));
    } else {
        members_.clear();
        for (const QVariant& v : companions::list(r.value.toMap(), "members"))
            members_.append(GroupMember::fromMap(v.toMap()));
    }
    loading_ = false;
    refresh();
}

QCoro::Task<void> MentionSelectPage::selectMember(GroupMember member)
{
    QPointer<MentionSelectPage> self(this);
    const QVariantMap args { { QStringLiteral("userId"), member.userId },
        { QStringLiteral("nickname"), member.shownName() } };
    // The close follows the answer, or the failure: the host passes the last choice on.
    co_await ask(QStringLiteral("selectMember"), args);
    if (!self)
        co_return;
    tell(QStringLiteral("close"));
}

void MentionSelectPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.mentionTitle());
    search_->setPlaceholderText(s.mentionSearch());
    refresh();
}

void MentionSelectPage::refresh()
{
    showBusy(list_, loading_);
    // A list that could not be read is no group without members.
    showLoadFailed(list_, !loading_ && failed_, [this] {
        loading_ = true;
        refresh();
        loadMembers();
    });
    search_->parentWidget()->setVisible(!loading_ && !failed_);
    shown_ = GroupMember::filtered(members_, search_->text());
    QList<ListRow> rows;
    if (!loading_ && shown_.isEmpty()) {
        rows.append(emptyRow(shell::S(this).mentionNothing()));
    }
    for (int i = 0; i < shown_.size() && !loading_; ++i) {
        const GroupMember& m = shown_.at(i);
        ListRow row = m.row(i, -1);
        if (m.nicknameInGroup && !m.nicknameInGroup->isEmpty() && *m.nicknameInGroup != m.nickname)
            row.set(Row::Subtitle, m.nickname);
        row.set(Row::Chevron, true);
        rows.append(row);
    }
    list_->rows()->setRows(rows);
}

} // namespace companions
