#include "account/MailFormViewController.h"

#include "account/AccountRules.h"
#include "account/AccountWidgets.h"
#include "im/base/BasicTool.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using accountui::text;

MailFormViewController::MailFormViewController(
    const QString& name, Texts texts, const QString& initialMail, QObject* parent)
    : CommonViewController(parent)
    , texts_(texts)
    , initialMail_(initialMail)
{
    setObjectName(name);
}

void MailFormViewController::viewDidLoad()
{
    setTitle(text(texts_.title));
    QWidget* root = view();
    fillBackground(root, hostpalette::white);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(24, 40, 24, 24);
    layout->setSpacing(24);
    editMail_ = accountui::field(objectName() + QStringLiteral(".mail"), text(texts_.hint), root);
    editMail_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    if (!initialMail_.isEmpty())
        editMail_->setText(initialMail_);
    layout->addWidget(editMail_);
    btnSend_ = accountui::button(objectName() + QStringLiteral(".send"), text(texts_.button), true, root);
    layout->addWidget(btnSend_);
    layout->addStretch(1);
    connect(btnSend_, &QPushButton::clicked, this, &MailFormViewController::clickSendMail);
    // A tap beside the box ends editing.
    BasicTool::addFingerClick(root, [] { BasicTool::hideSoftInputMethod(); }, this);
}

void MailFormViewController::clickSendMail()
{
    BasicTool::hideSoftInputMethod();
    const QString mail = MailRules::cleaned(editMail_->text());
    if (const QString refusal
        = MailRules::check(mail, QString::fromLatin1(texts_.empty), QString::fromLatin1(texts_.invalid));
        !refusal.isEmpty()) {
        BasicTool::showAlertInfo(refusal, this);
        return;
    }
    QPointer<MailFormViewController> weak(this);
    send(mail, [weak](bool success) {
        if (!weak)
            return;
        if (!success) {
            BasicTool::showAlertInfo(text("account_mail_send_failed"), weak);
            return;
        }
        NavigationController* nav = weak->navigationController();
        BasicTool::showUserDefintToast(text(weak->texts_.sent), nav ? nav->view() : weak->view(), [weak] {
            if (weak)
                weak->doBack(true);
        });
    });
}
