#include "TransferOwnerPage.h"

#include "Avatar.h"
#include "CompanionDialog.h"
#include "CompanionRows.h"
#include "CompanionValues.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"
#include "shell/RootApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace companions {

TransferOwnerPage::TransferOwnerPage(QWidget* parent)
    : CompanionPage(QStringLiteral("transferOwner"), QStringLiteral("transferowner"), Back::backAction, parent)
{
    QVBoxLayout* column = startColumn();
    search_ = addSearchStrip(column);
    list_ = addList(column);
    auto* bottom = new QWidget(this);
    auto* bottomRow = new QVBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 8, 16, 8);
    confirm_ = makeButton(QStringLiteral("confirm"), true, 48);
    bottomRow->addWidget(confirm_);
    column->addWidget(bottom);
    shell::RootApp::keepAboveBottomInset(this, 0);

    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(list_, &CompanionListView::tapped, this, [this](int row, int) {
        if (row < 0 || row >= shown_.size())
            return;
        const QString id = shown_.at(row).userId;
        if (chosen_ == id)
            chosen_.reset();
        else
            chosen_ = id;
        refresh();
    });
    connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
    installHandler();
    retranslate();
    loadMembers();
}

QCoro::Task<void> TransferOwnerPage::loadMembers()
{
    QPointer<TransferOwnerPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getGroupMembers"));
    if (!self)
        co_return;
    bool itemsAreMaps = true;
    for (const QVariant& v : companions::list(r.value.toMap(), "members"))
        itemsAreMaps = itemsAreMaps && v.typeId() == QMetaType::QVariantMap;
    if (!r.isSuccess() || !itemsAreMaps) {
        log(QStringLiteral("【转让群主】加载失败: ")
            + (r.isSuccess() ? QStringLiteral("a member is not a map") : errorText(r)));
        failed_ = true;
        loading_ = false;
        refresh();
        co_return;
    }
    if (r.value.isNull())
        co_return;
    failed_ = false;
    members_.clear();
    for (const QVariant& v : companions::list(r.value.toMap(), "members"))
        members_.append(GroupMember::fromMap(v.toMap()));
    loading_ = false;
    refresh();
}

QCoro::Task<void> TransferOwnerPage::confirm()
{
    if (!chosen_ || submitting_)
        co_return;
    const QString id = *chosen_;
    QString name;
    for (const GroupMember& m : members_)
        if (m.userId == id) {
            name = m.shownName();
            break;
        }
    const shell::AppStrings s = shell::S(this);
    QPointer<TransferOwnerPage> self(this);
    const QVariant answer
        = co_await CompanionDialog::show(this, QStringLiteral("transferOwner.dialog"), s.transferDialogTitle(),
            fill(s.transferDialogText(), name), nullptr, texts(s.companionCancel(), s.transferConfirm()), 1);
    if (!self || answer != QVariant(1))
        co_return;
    submitting_ = true;
    refresh();
    const veneer::MethodResponse r = co_await ask(QStringLiteral("transferTo"), one(QStringLiteral("userId"), id));
    if (!self)
        co_return;
    if (r.isSuccess()) {
        handleBack();
    } else {
        messages_.append(shell::S(this).transferOwnerFailed());
        showMessage(messages_.last(), true);
    }
    submitting_ = false;
    refresh();
}

void TransferOwnerPage::onShownAgain()
{
    // The cached engine shows this page for one group after another: a
    // member list of an earlier group would transfer to a non-member.
    members_.clear();
    chosen_.reset();
    submitting_ = false;
    loading_ = true;
    search_->clear();
    refresh();
    loadMembers();
}

void TransferOwnerPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.transferTitle());
    search_->setPlaceholderText(s.transferSearch());
    refresh();
}

void TransferOwnerPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    showBusy(list_, loading_);
    // A list that could not be read is no group without members.
    showLoadFailed(list_, !loading_ && failed_, [this] {
        loading_ = true;
        refresh();
        loadMembers();
    });
    shown_ = GroupMember::filtered(members_, search_->text());
    QList<ListRow> rows;
    if (!loading_ && shown_.isEmpty()) {
        rows.append(emptyRow(s.transferEmpty()));
    }
    for (int i = 0; i < shown_.size() && !loading_; ++i)
        rows.append(shown_.at(i).row(i, chosen_ == shown_.at(i).userId ? 1 : 0));
    list_->rows()->setRows(rows);
    confirm_->parentWidget()->setVisible(chosen_.has_value());
    confirm_->setText(submitting_ ? QString() : s.transferConfirm());
    confirm_->setEnabled(!submitting_);
    showBusy(confirm_, submitting_);
}

} // namespace companions
