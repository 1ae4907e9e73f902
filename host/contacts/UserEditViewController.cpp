#include "contacts/UserEditViewController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/rest/HttpRestHelper.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/LimitedTextView.h"
#include "ui/NavigationController.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

namespace {
QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}

const QString kBoxStyle = hostpalette::sheet(QStringLiteral(
    "background: @white; border: 1px solid @coolGrey96D; border-radius: 12px; padding: 0 12px; font-size: 16px;"
    " color: @grey20;"));

bool confirmed(bool success, const QString& value)
{
    return success && value == QStringLiteral("1");
}

// The REST client has shown its own alert for these; the screen adds none.
bool clientToldTheUser(RestOutcome outcome)
{
    return outcome == RestOutcome::Transport || outcome == RestOutcome::TokenExpired;
}
} // namespace

UserEditViewController::UserEditViewController(int changeType, QObject* parent)
    : ViewController(parent)
    , changeType_(changeType)
{
    setObjectName(QStringLiteral("UserEditViewController"));
}

void UserEditViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("UserEditViewController"),
        [](const ScreenArguments& a) { return new UserEditViewController(a.values.value(0).toInt()); });
}

void UserEditViewController::viewDidLoad()
{
    initGUI();
}

QLineEdit* UserEditViewController::addLine(QWidget* parent, const QString& name, const QString& placeholder)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setFixedHeight(50);
    field->setStyleSheet(hostpalette::sheet(QStringLiteral("QLineEdit { %1 }").arg(kBoxStyle)));
    parent->layout()->addWidget(field);
    return field;
}

LimitedTextView* UserEditViewController::addTextBox(
    QWidget* parent, const QString& name, const QString& placeholderKey, int limit, const QString& value)
{
    auto* box = new LimitedTextView(parent);
    box->setObjectName(name);
    box->setup(text(placeholderKey), limit);
    box->setPlainText(value);
    box->setFixedHeight(limit > 100 ? 220 : 120);
    box->setStyleSheet(hostpalette::sheet(QStringLiteral("QPlainTextEdit { %1 padding: 6px; }").arg(kBoxStyle)));
    parent->layout()->addWidget(box);
    return box;
}

QWidget* UserEditViewController::buildPasswordLayout()
{
    auto* layout = new QWidget(view());
    (new QVBoxLayout(layout))->setContentsMargins(15, 20, 15, 0);
    layout->layout()->setSpacing(12);
    editOldPsw_ = addLine(layout, QStringLiteral("userEdit.oldPassword"), text("user_edit_old_password"));
    editNewPsw_ = addLine(layout, QStringLiteral("userEdit.newPassword"), text("user_edit_new_password"));
    editConfirmPsw_ = addLine(layout, QStringLiteral("userEdit.confirmPassword"), text("user_edit_confirm_password"));
    for (QLineEdit* box : { editOldPsw_, editNewPsw_, editConfirmPsw_ })
        box->setEchoMode(QLineEdit::Password);
    auto* forgot = new QPushButton(text("user_edit_forgot_password"), layout);
    forgot->setObjectName(QStringLiteral("userEdit.forgotPassword"));
    forgot->setFlat(true);
    forgot->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { border: none; color: @grey60; font-size: 14px; }")));
    connect(forgot, &QPushButton::clicked, this,
        [this] { ViewControllerFactory::goForgetPasswordViewController(navigationController()); });
    static_cast<QVBoxLayout*>(layout->layout())->addWidget(forgot, 0, Qt::AlignRight);
    return layout;
}

QWidget* UserEditViewController::buildSexLayout(const UserEntity& me)
{
    auto* layout = new QWidget(view());
    auto* row = new QHBoxLayout(layout);
    row->setContentsMargins(15, 20, 15, 0);
    const auto sexButton = [&](const QString& name, const QString& title, int tag) {
        auto* button = new QPushButton(title, layout);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setProperty("tag", tag);
        button->setFixedHeight(50);
        button->setStyleSheet(
            hostpalette::sheet(QStringLiteral("QPushButton { %1 }"
                                              "QPushButton:checked { border-color: @red47; color: @red47; }")
                    .arg(kBoxStyle)));
        connect(button, &QPushButton::clicked, this, [this, button] { clickSexCondition(button); });
        row->addWidget(button);
        return button;
    };
    btnSexMan_ = sexButton(QStringLiteral("userEdit.sexMan"), text("user_sex_man"), 1);
    btnSexWoman_ = sexButton(QStringLiteral("userEdit.sexWoman"), text("user_sex_woman"), 0);
    currentSex_ = me.isMan() ? btnSexMan_ : btnSexWoman_;
    currentSex_->setChecked(true);
    return layout;
}

void UserEditViewController::initGUI()
{
    QWidget* root = view();
    root->setObjectName(QStringLiteral("userEdit.page"));
    root->installEventFilter(this);
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @grey97B;")));
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    setTitle(text(UserEditRules::titleKey(changeType_)));
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    const UserEntity record = me ? *me : UserEntity();
    QWidget* layout = nullptr;
    switch (changeType_) {
    case UserEditRules::kPassword:
        layout = buildPasswordLayout();
        break;
    case UserEditRules::kNickname:
        layout = new QWidget(root);
        (new QVBoxLayout(layout))->setContentsMargins(15, 20, 15, 0);
        editNickname_ = addLine(layout, QStringLiteral("userEdit.nickname"), QString());
        editNickname_->setText(record.nickname());
        break;
    case UserEditRules::kSex:
        layout = buildSexLayout(record);
        break;
    case UserEditRules::kWhatsUp:
        layout = new QWidget(root);
        (new QVBoxLayout(layout))->setContentsMargins(15, 20, 15, 0);
        editWhatsup_ = addTextBox(layout, QStringLiteral("userEdit.whatsUp"), QStringLiteral("user_whatsup_empty"),
            UserEditRules::kWhatsUpLimit, record.whatsUp());
        break;
    default:
        layout = new QWidget(root);
        (new QVBoxLayout(layout))->setContentsMargins(15, 20, 15, 0);
        editOtherCaption_ = addTextBox(layout, QStringLiteral("userEdit.otherCaption"),
            QStringLiteral("user_caption_empty"), UserEditRules::kOtherCaptionLimit, record.userDesc());
        break;
    }
    layout->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    outer->addWidget(layout);
    outer->addStretch();
    showSaveButton(false);
}

void UserEditViewController::clickSexCondition(QPushButton* button)
{
    if (button == currentSex_) {
        button->setChecked(true);
        return;
    }
    if (currentSex_)
        currentSex_->setChecked(false);
    currentSex_ = button;
    currentSex_->setChecked(true);
}

void UserEditViewController::showSaveButton(bool busy)
{
    setRightBarButtonItem({ text(QStringLiteral("general_save")), {}, [this] { doSave(); }, !busy });
}

void UserEditViewController::doSave()
{
    if (saving_.running())
        return;
    switch (changeType_) {
    case UserEditRules::kPassword:
        doSaveForChangepassword();
        break;
    case UserEditRules::kNickname:
        doSaveForNickname();
        break;
    case UserEditRules::kSex:
        doSaveForSex();
        break;
    case UserEditRules::kWhatsUp: {
        const auto me = IMClientManager::sharedInstance().localUserInfo();
        doSaveForText(
            editWhatsup_, me ? me->whatsUp() : QString(), [](UserEntity& u, const QString& v) { u.setWhatsUp(v); },
            true);
        break;
    }
    default: {
        const auto me = IMClientManager::sharedInstance().localUserInfo();
        doSaveForText(
            editOtherCaption_, me ? me->userDesc() : QString(),
            [](UserEntity& u, const QString& v) { u.setUserDesc(v); }, false);
        break;
    }
    }
}

void UserEditViewController::doSaveForNickname()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    const QString newNick = BasicTool::trim(editNickname_->text());
    if (BasicTool::isStringEmpty(newNick)) {
        showInfo(QStringLiteral("user_edit_nickname_empty"));
        return;
    }
    if (newNick == me->nickname()) {
        doBack();
        return;
    }
    submitBaseInfo(newNick, me->user_sex());
}

void UserEditViewController::doSaveForSex()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me || !currentSex_)
        return;
    const QString newSex = QString::number(currentSex_->property("tag").toInt());
    if (newSex == me->user_sex()) {
        doBack();
        return;
    }
    submitBaseInfo(me->nickname(), newSex);
}

// The completion of a profile save the server confirms with "1": the record
// follows (whether or not the screen is still there to close), then the
// toast and back; anything else: the failure alert.
HttpRestHelper::TextDone UserEditViewController::confirmedSave(std::function<void()> apply)
{
    QPointer<UserEditViewController> weak(this);
    return saving_.start(this, [weak, apply](bool success, const QString& value, RestOutcome outcome) {
        if (clientToldTheUser(outcome))
            return;
        if (!confirmed(success, value)) {
            if (weak)
                weak->showInfo(QStringLiteral("general_save_failed_network"));
            return;
        }
        apply();
        savedAndBack(weak);
    });
}

void UserEditViewController::submitBaseInfo(const QString& nick, const QString& sex)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    HttpRestHelper::sharedInstance().submitUserBaseInfoModifiyToServer(me->user_uid(), nick, sex,
        confirmedSave([me, nick, sex] {
            me->setNickname(nick);
            me->setUser_sex(sex);
        }),
        view());
}

void UserEditViewController::doSaveForText(LimitedTextView* box, const QString& stored,
    const std::function<void(UserEntity&, const QString&)>& apply, bool whatsUp)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me || !box)
        return;
    const QString newValue = BasicTool::trim(box->toPlainText());
    if (!UserEditRules::needsSave(stored, newValue)) {
        doBack();
        return;
    }
    const auto done = confirmedSave([me, apply, newValue] { apply(*me, newValue); });
    if (whatsUp)
        HttpRestHelper::sharedInstance().submitUserWhatsUpModifiyToServer(me->user_uid(), newValue, done, view());
    else
        HttpRestHelper::sharedInstance().submitUserOtherCaptionModifiyToServer(me->user_uid(), newValue, done, view());
}

void UserEditViewController::doSaveForChangepassword()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    const QString refusal
        = UserEditRules::checkPasswordValide(editOldPsw_->text(), editNewPsw_->text(), editConfirmPsw_->text());
    if (!refusal.isEmpty()) {
        showInfo(refusal);
        return;
    }
    QPointer<UserEditViewController> weak(this);
    HttpRestHelper::sharedInstance().submitUserPasswordModifiyToServer(me->user_uid(), editOldPsw_->text(),
        editNewPsw_->text(),
        saving_.start(this,
            [weak](bool success, const QString& value, RestOutcome outcome) {
                if (clientToldTheUser(outcome))
                    return;
                const QString failure = UserEditRules::passwordReplyKey(success, value);
                if (!failure.isEmpty()) {
                    if (weak)
                        weak->showInfo(failure);
                    return;
                }
                savedAndBack(weak);
            }),
        view());
}

void UserEditViewController::showInfo(const QString& key)
{
    BasicTool::showAlertInfo(text(key), this);
}

void UserEditViewController::savedAndBack(const QPointer<UserEditViewController>& screen)
{
    if (AppDelegate* app = AppDelegate::sharedInstance())
        app->showUserDefineToast_OK(text(QStringLiteral("general_save_ok")));
    if (screen)
        screen->doBack();
}

bool UserEditViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view())
        return ViewController::eventFilter(watched, event);
    // Presses that no control took come up to the view: a tap ends editing,
    // a downward swipe puts the keyboard of a text field away.
    if (event->type() == QEvent::MouseButtonPress) {
        pressedAt_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease && pressedAt_) {
        const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *pressedAt_;
        pressedAt_.reset();
        const bool tap = moved.manhattanLength() < kTapSlop;
        const bool swipeDown = moved.y() >= kSwipeDistance && moved.y() > 2 * std::abs(moved.x());
        const bool hasTextBox = changeType_ == UserEditRules::kNickname || changeType_ == UserEditRules::kWhatsUp
            || changeType_ == UserEditRules::kOtherCaption;
        if (tap || (swipeDown && hasTextBox)) {
            if (QWidget* focused = QApplication::focusWidget(); focused && view()->isAncestorOf(focused))
                focused->clearFocus();
        }
    }
    return ViewController::eventFilter(watched, event);
}

void UserEditViewController::doBack()
{
    if (NavigationController* nav = navigationController(); nav && nav->topViewController() == this)
        nav->popViewController(true);
}
