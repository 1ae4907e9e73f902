#include "account/RegisterViewController.h"

#include "account/AboutViewController.h"
#include "account/AccountRules.h"
#include "account/AccountWidgets.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/rest/HttpRestHelper.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using accountui::text;

namespace {
const QString kTag = QStringLiteral("【RegisterViewController】");

QPushButton* choice(const QString& name, const QString& title, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(34);
    b->setStyleSheet(hostpalette::sheet(
        QStringLiteral("QPushButton { border: 1px solid @coolGrey92; border-radius: 17px; padding: 0 16px; "
                       "color: @coolGrey57; font-size: 14px; background: @white; } "
                       "QPushButton:checked { border-color: @blue58B; color: @blue58B; }")));
    return b;
}

void limitOnEdit(QLineEdit* edit, int maxLen, QObject* context)
{
    QObject::connect(
        edit, &QLineEdit::textEdited, context, [edit, maxLen] { BasicTool::textFieldInputLimit(edit, maxLen); });
}
} // namespace

RegisterViewController::RegisterViewController(bool needSMS, const QString& phone, const QString& sms, QObject* parent)
    : CommonViewController(parent)
    , needSMS4Init_(needSMS)
    , phone4Init_(phone)
    , sms4Init_(sms)
{
    setObjectName(QStringLiteral("register"));
}

void RegisterViewController::viewDidLoad()
{
    setTitle(text("register_title"));
    QWidget* root = view();
    fillBackground(root, hostpalette::white);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(initForm());
    currentSex_ = btnSexMan_;
    btnSexMan_->setChecked(true);
    BasicTool::addFingerClick(root, [] { BasicTool::hideSoftInputMethod(); }, this);
    initForSMS();
    showRegisterTips();
}

QWidget* RegisterViewController::initForm()
{
    auto* form = new QWidget(view());
    form->setObjectName(QStringLiteral("register.form"));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(28, 16, 28, 24);
    layout->setSpacing(6);

    const accountui::PhoneCodeRows phone
        = accountui::phoneCodeRows(QStringLiteral("register"), QStringLiteral("register.phoneRows"), form);
    layoutPhoneAndSMS_ = phone.box;
    txtPhone_ = phone.phone;
    txtSms_ = phone.sms;
    btnGetSMS_ = phone.getSms;
    layout->addWidget(layoutPhoneAndSMS_);

    txtNickname_ = accountui::field(QStringLiteral("register.nickname"), text("register_nickname_hint"), form);
    txtMail_ = accountui::field(QStringLiteral("register.mail"), text("register_mail_hint"), form);
    txtMail_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    txtPassword_ = accountui::field(QStringLiteral("register.password"), text("register_psw_hint"), form);
    txtPassword_->setEchoMode(QLineEdit::Password);
    txtConfrimPassword_
        = accountui::field(QStringLiteral("register.confirmPassword"), text("register_confirm_hint"), form);
    txtConfrimPassword_->setEchoMode(QLineEdit::Password);
    for (QLineEdit* edit : { txtNickname_, txtMail_, txtPassword_, txtConfrimPassword_ })
        layout->addWidget(edit);
    limitOnEdit(txtNickname_, 50, this);
    limitOnEdit(txtMail_, 50, this);
    limitOnEdit(txtPassword_, 16, this);

    auto* sexRow = new QHBoxLayout;
    btnSexMan_ = choice(QStringLiteral("register.man"), text("register_man"), form);
    btnSexWoman_ = choice(QStringLiteral("register.woman"), text("register_woman"), form);
    sexRow->addWidget(btnSexMan_);
    sexRow->addWidget(btnSexWoman_);
    sexRow->addStretch(1);
    layout->addSpacing(8);
    layout->addLayout(sexRow);
    for (QPushButton* sex : { btnSexMan_, btnSexWoman_ })
        connect(sex, &QPushButton::clicked, this, [this, sex] { clickSexCondition(sex); });

    auto* termsRow = new QHBoxLayout;
    btnHasRead_
        = accountui::link(QStringLiteral("register.hasRead"), QStringLiteral("☐ ") + text("register_has_read"), form);
    btnHasRead_->setCheckable(true);
    QPushButton* terms = accountui::link(
        QStringLiteral("register.terms"), AboutViewController::termsTitle(BasicTool::isChineseSimple()), form);
    terms->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { border: none; color: @blue58B; font-size: 14px; }")));
    termsRow->addWidget(btnHasRead_);
    termsRow->addWidget(terms);
    termsRow->addStretch(1);
    layout->addSpacing(8);
    layout->addLayout(termsRow);
    connect(btnHasRead_, &QPushButton::clicked, this, &RegisterViewController::clickHasReadTerms);
    connect(terms, &QPushButton::clicked, this, &RegisterViewController::clickReadTerms);

    layout->addSpacing(16);
    btnSubmit_ = accountui::button(QStringLiteral("register.submit"), text("register_submit"), true, form);
    layout->addWidget(btnSubmit_);
    layout->addStretch(1);
    connect(btnSubmit_, &QPushButton::clicked, this, &RegisterViewController::clickSubmit);
    return form;
}

void RegisterViewController::initForSMS()
{
    if (!needSMS4Init_) {
        layoutPhoneAndSMS_->hide();
        return;
    }
    accountui::attachCodeButton({ layoutPhoneAndSMS_, txtPhone_, txtSms_, btnGetSMS_ }, this, this);
    txtPhone_->setText(phone4Init_);
    txtSms_->setText(sms4Init_);
    layoutPhoneAndSMS_->show();
    txtConfrimPassword_->hide();
}

void RegisterViewController::showRegisterTips()
{
    // Shown once the screen is on view, over it.
    QPointer<RegisterViewController> weak(this);
    DispatchQueue::main().async([weak] {
        if (!weak)
            return;
        BasicTool::areYouSureAlert(
            text("register_notice_title"), text("register_notice"), text("register_continue"), text("register_quit"),
            weak, {},
            [weak] {
                if (weak)
                    weak->doBack(true);
            },
            AlertAction::Style::Default, AlertAction::Style::Destructive);
    });
}

void RegisterViewController::clickSexCondition(QPushButton* button)
{
    if (button == currentSex_) {
        button->setChecked(true);
        return;
    }
    currentSex_->setChecked(false);
    currentSex_ = button;
    currentSex_->setChecked(true);
}

void RegisterViewController::clickHasReadTerms()
{
    btnHasRead_->setText(
        (btnHasRead_->isChecked() ? QStringLiteral("☑ ") : QStringLiteral("☐ ")) + text("register_has_read"));
}

void RegisterViewController::clickReadTerms()
{
    ViewControllerFactory::goWebViewController(AboutViewController::termsUrl(),
        AboutViewController::termsTitle(BasicTool::isChineseSimple()), navigationController());
}

void RegisterViewController::clickSubmit()
{
    BasicTool::hideSoftInputMethod();
    RegisterRules::Form form;
    form.needSMS = needSMS4Init_;
    form.phone = txtPhone_->text();
    form.sms = txtSms_->text();
    form.nickname = txtNickname_->text();
    form.mail = txtMail_->text();
    form.psw = txtPassword_->text();
    form.confirmPsw = txtConfrimPassword_->text();
    form.hasReadTerms = btnHasRead_->isChecked();
    if (const QString refusal = RegisterRules::check(form); !refusal.isEmpty()) {
        BasicTool::showAlertInfo(refusal, this);
        return;
    }
    registerData_ = RegisterRules::formData(form, currentSex_ == btnSexMan_);
    QPointer<RegisterViewController> weak(this);
    HttpRestHelper::sharedInstance().submitRegisterToServer(
        registerData_,
        [weak](bool success, const QVariant& value, RestOutcome outcome) {
            // A transport failure was told by the endpoint's own alert; the form stays.
            if (!weak || outcome == RestOutcome::Transport)
                return;
            const RegisterRules::Reply reply
                = RegisterRules::readReply(success ? value : QVariant(), weak->registerData_);
            if (!reply.newUid.isEmpty()) {
                Log::info(kTag + QStringLiteral("注册成功 uid=%1").arg(reply.newUid));
                weak->registerData_.setUser_uid(reply.newUid);
                weak->showRegisterSucessHint(weak->registerData_);
            } else if (!reply.message.isEmpty()) {
                BasicTool::showAlertInfo(reply.message, weak);
            }
        },
        view());
}

void RegisterViewController::showRegisterSucessHint(const UserRegisterDTO& dto)
{
    if (!layoutRgisterSucessContent_) {
        QWidget* panel = new QWidget(view());
        panel->setObjectName(QStringLiteral("register.successPanel"));
        fillBackground(panel, hostpalette::white);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(32, 60, 32, 32);
        layout->setSpacing(14);
        auto* title = new QLabel(text("register_success_title"), panel);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey11; font-size: 22px;")));
        layout->addWidget(title);
        const auto row = [panel, layout](const QString& name) {
            auto* label = new QLabel(panel);
            label->setObjectName(name);
            label->setTextFormat(Qt::PlainText);
            label->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey11; font-size: 16px;")));
            layout->addWidget(label);
            return label;
        };
        viewID_afterRegisterSucess_ = row(QStringLiteral("register.successId"));
        viewMail_afterRegisterSucess_ = row(QStringLiteral("register.successMail"));
        viewPhone_afterRegisterSucess_ = row(QStringLiteral("register.successPhone"));
        layout->addSpacing(20);
        QPushButton* go
            = accountui::button(QStringLiteral("register.startNow"), text("register_start_now"), true, panel);
        connect(go, &QPushButton::clicked, this, &RegisterViewController::clickStartNow);
        layout->addWidget(go);
        layout->addStretch(1);
        layoutRgisterSucessContent_ = panel;
    }
    viewID_afterRegisterSucess_->setText(text("register_success_id").arg(dto.user_uid()));
    viewMail_afterRegisterSucess_->setText(text("register_success_mail").arg(dto.user_mail()));
    viewPhone_afterRegisterSucess_->setText(text("register_success_phone").arg(dto.phoneNum()));
    layoutRgisterSucessContent_->setGeometry(view()->rect());
    layoutRgisterSucessContent_->show();
    layoutRgisterSucessContent_->raise();
}

void RegisterViewController::clickStartNow()
{
    NotificationCenterFactory::registerSucessBack_POST(QVariant::fromValue(registerData_));
    doBack(true);
}

QString RegisterViewController::getPhoneNum()
{
    return txtPhone_->text();
}

void RegisterViewController::focusToInput()
{
    txtSms_->setFocus();
}
