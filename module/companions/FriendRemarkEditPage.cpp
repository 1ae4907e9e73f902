#include "FriendRemarkEditPage.h"

#include "CompanionDialog.h"
#include "CompanionLook.h"
#include "CompanionValues.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"
#include "ui/TextLimit.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace companions {
namespace {

// The description grows with its text up to four lines, then scrolls.
constexpr int kDescLines = 4;

void fitLines(QPlainTextEdit* field)
{
    int lines = 0;
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, kDescLines);
    const QMargins margins = field->contentsMargins();
    field->setFixedHeight(lines * field->fontMetrics().lineSpacing()
        + 2 * int(std::ceil(field->document()->documentMargin())) + margins.top() + margins.bottom());
}

QVariantMap saveArgs(const QString& id, const QString& remark, const QString& phone, const QString& desc)
{
    return { { QStringLiteral("friendId"), id }, { QStringLiteral("remark"), remark },
        { QStringLiteral("mobileNum"), phone }, { QStringLiteral("moreDesc"), desc } };
}

} // namespace

FriendRemarkEditPage::FriendRemarkEditPage(QString friendId, QString nickname, QWidget* parent)
    : CompanionPage(QStringLiteral("friendRemark"), QStringLiteral("friendinfo"), Back::popOrFalse, parent)
    , friendId_(std::move(friendId))
    , nickname_(std::move(nickname))
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    setAutoFillBackground(true);
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("friendRemark.save"));
    save_->setFlat(true);
    save_->setStyleSheet(
        kit::textStyle(CompanionLook::get().accent, kit::FontSize::headline, 700) + QStringLiteral(" border: none;"));
    QVBoxLayout* column = startColumn({ save_ });
    cancel_ = back_;
    cancel_->setObjectName(QStringLiteral("friendRemark.cancel"));
    cancel_->setFixedWidth(64);
    cancel_->setStyleSheet(
        kit::textStyle(theme.mainText(), kit::FontSize::headline) + QStringLiteral(" border: none;"));
    auto* form = new QWidget(this);
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(16, 16, 16, 16);
    formColumn->setSpacing(12);
    const shell::AppStrings s = shell::S(this);
    const auto section = [&](const QString& name, const QString& labelText) {
        auto* box = new kit::DecoratedBox(form);
        box->setDecoration(kit::BoxDecoration { theme.white(), std::nullopt, 0, double(kit::Radius::box) });
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(14, 10, 14, 10);
        QLabel* l = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::footnote), box, {},
            QStringLiteral("friendRemark.") + name + QStringLiteral("Label"));
        l->setText(labelText);
        inner->addWidget(l);
        formColumn->addWidget(box);
        return inner;
    };
    // Any change of the value, the cursor included, counts as an edit.
    const auto edited = [this] {
        if (!filling_)
            dirty_ = true;
        refresh();
    };
    const auto moved = [this] {
        if (!filling_ && !loading_)
            dirty_ = true;
    };
    const auto line = [&](const QString& name, const QString& labelText, const QString& hint, int maxLength) {
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("friendRemark.") + name);
        TextLimit::limit(field, maxLength);
        field->setPlaceholderText(hint);
        field->setFrame(false);
        section(name, labelText)->addWidget(field);
        connect(field, &QLineEdit::textChanged, this, edited);
        connect(field, &QLineEdit::cursorPositionChanged, this, moved);
        return field;
    };
    remark_ = line(QStringLiteral("remark"), s.remarkEditRemarkLabel(), s.remarkEditRemarkHint(), 20);
    phone_ = line(QStringLiteral("phone"), s.remarkEditPhoneLabel(), s.remarkEditPhoneHint(), 20);
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The description takes several lines; Return starts a new one.
    desc_ = new QPlainTextEdit;
    desc_->setObjectName(QStringLiteral("friendRemark.desc"));
    desc_->setPlaceholderText(s.remarkEditDescHint());
    desc_->setFrameShape(QFrame::NoFrame);
    desc_->setTabChangesFocus(true);
    desc_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desc_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As tall as its lines, never stretched by the form.
    desc_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    desc_->document()->setDocumentMargin(2);
    desc_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    TextLimit::limit(desc_, 100);
    section(QStringLiteral("desc"), s.remarkEditDescLabel())->addWidget(desc_);
    connect(desc_, &QPlainTextEdit::textChanged, this, edited);
    connect(desc_, &QPlainTextEdit::cursorPositionChanged, this, moved);
    connect(desc_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, desc_,
        [this] { fitLines(desc_); });
    fitLines(desc_);
    clearAll_ = makeButton(QStringLiteral("clearAll"), false, 44);
    clearAll_->setStyleSheet(kit::textStyle(theme.red(), kit::FontSize::callout)
        + QStringLiteral(" background: %1; border: none; border-radius: %2px;")
            .arg(kit::css(theme.white()))
            .arg(kit::Radius::box));
    formColumn->addWidget(clearAll_);
    formColumn->addStretch();
    column->addWidget(form, 1);
    form_ = form;
    // While the values load, a spinner stands in the form's place.
    spinner_ = new QWidget(this);
    spinner_->setObjectName(QStringLiteral("friendRemark.spinner"));
    column->addWidget(spinner_, 1);

    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(clearAll_, &QPushButton::clicked, this, [this] {
        remark_->clear();
        phone_->clear();
        desc_->clear();
        dirty_ = true;
        refresh();
    });
    retranslate();
    loadRemark();
}

QCoro::Task<void> FriendRemarkEditPage::loadRemark()
{
    QPointer<FriendRemarkEditPage> self(this);
    loading_ = true;
    showLoadFailed(form_, false, {});
    form_->hide();
    spinner_->show();
    showBusy(spinner_, true);
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("getRemark"), one(QStringLiteral("friendId"), friendId_));
    if (!self)
        co_return;
    // Without the stored values the form would save blanks over them: a
    // failed load shows the failure and a retry in its place instead.
    failed_ = !r.isSuccess();
    if (r.isSuccess() && !r.value.isNull()) {
        const QVariantMap m = r.value.toMap();
        filling_ = true;
        remark_->setText(text(m, "remark"));
        phone_->setText(text(m, "mobileNum"));
        desc_->setPlainText(text(m, "moreDesc"));
        filling_ = false;
        dirty_ = false;
    }
    loading_ = false;
    showBusy(spinner_, false);
    spinner_->hide();
    form_->show();
    showLoadFailed(form_, failed_, [this] { loadRemark(); });
    refresh();
}

QCoro::Task<void> FriendRemarkEditPage::save()
{
    if (saving_ || loading_ || failed_)
        co_return;
    QPointer<FriendRemarkEditPage> self(this);
    saving_ = true;
    refresh();
    const veneer::MethodResponse r = co_await ask(QStringLiteral("saveRemark"),
        saveArgs(friendId_, remark_->text().trimmed(), phone_->text().trimmed(), desc_->toPlainText().trimmed()));
    if (!self)
        co_return;
    if (r.isSuccess() && r.value == QVariant(true)) {
        popNavigator(true);
        co_return;
    }
    const shell::AppStrings s = shell::S(this);
    messages_.append(r.isSuccess() ? s.remarkEditSaveFailed() : s.remarkEditSaveError() + errorText(r));
    showMessage(messages_.last(), true);
    saving_ = false;
    refresh();
}

QCoro::Task<bool> FriendRemarkEditPage::onWillPop()
{
    if (!dirty_)
        co_return true;
    const shell::AppStrings s = shell::S(this);
    const QVariant choice = co_await CompanionDialog::show(this, QStringLiteral("friendRemark.leave"),
        s.remarkEditLeaveTitle(), s.remarkEditLeaveText(), nullptr,
        texts(s.remarkEditKeepEditing(), s.remarkEditDiscard()), 1, CompanionDialog::Style::sheet);
    co_return choice == QVariant(1);
}

QCoro::Task<void> FriendRemarkEditPage::leave()
{
    QPointer<FriendRemarkEditPage> self(this);
    const bool mayLeave = co_await onWillPop();
    if (self && mayLeave)
        popNavigator();
}

void FriendRemarkEditPage::handleBack()
{
    leave();
}

void FriendRemarkEditPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(fill(s.remarkEditTitle(), nickname_));
    cancel_->setText(s.remarkEditCancel());
    clearAll_->setText(s.remarkEditClearAll());
    refresh();
}

void FriendRemarkEditPage::refresh()
{
    save_->setText(saving_ ? QString() : shell::S(this).remarkEditSave());
    showBusy(save_, saving_);
    clearAll_->setVisible(!remark_->text().isEmpty() || !phone_->text().isEmpty() || !desc_->toPlainText().isEmpty());
}

} // namespace companions
