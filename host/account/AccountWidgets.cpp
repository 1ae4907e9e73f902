#include "account/AccountWidgets.h"

#include "account/GetSMSButton.h"
#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "ui/HostPalette.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace accountui {

QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key));
}

QLineEdit* field(const QString& name, const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setFixedHeight(46);
    edit->setStyleSheet(hostpalette::sheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid @coolGrey92; padding: 0 4px; "
                       "font-size: 16px; color: @grey11; background: transparent; }")));
    return edit;
}

QPushButton* button(const QString& name, const QString& title, bool primary, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setFixedHeight(46);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(primary
            ? hostpalette::sheet(QStringLiteral("QPushButton { background: @blue58B; color: @white; border: none; "
                                                "border-radius: 23px; font-size: 17px; }"))
            : hostpalette::sheet(
                  QStringLiteral("QPushButton { background: @white; color: @blue58B; "
                                 "border: 1px solid @blue58B; border-radius: 23px; font-size: 17px; }")));
    return b;
}

QPushButton* link(const QString& name, const QString& title, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { border: none; color: @coolGrey57; font-size: 14px; }")));
    return b;
}

PhoneCodeRows phoneCodeRows(const QString& prefix, const QString& boxName, QWidget* parent)
{
    PhoneCodeRows rows;
    rows.box = new QWidget(parent);
    rows.box->setObjectName(boxName);
    auto* layout = new QVBoxLayout(rows.box);
    layout->setContentsMargins(0, 0, 0, 0);
    rows.phone = field(prefix + QStringLiteral(".phone"), text("login_native_phone_hint"), rows.box);
    layout->addWidget(rows.phone);
    auto* codeRow = new QHBoxLayout;
    rows.sms = field(prefix + QStringLiteral(".sms"), text("login_native_sms_hint"), rows.box);
    rows.getSms = new GetSMSButton(rows.box);
    rows.getSms->setObjectName(prefix + QStringLiteral(".getSms"));
    codeRow->addWidget(rows.sms, 1);
    codeRow->addWidget(rows.getSms);
    layout->addLayout(codeRow);
    return rows;
}

void attachCodeButton(const PhoneCodeRows& rows, ViewController* owner, GetSMSButtonDelegate* delegate)
{
    rows.phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    rows.sms->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData);
    rows.getSms->setParentVC(owner);
    rows.getSms->setDelegate(delegate);
    QLineEdit* phone = rows.phone;
    QLineEdit* sms = rows.sms;
    QObject::connect(phone, &QLineEdit::textEdited, rows.box, [phone] { BasicTool::textFieldInputLimit(phone, 11); });
    QObject::connect(sms, &QLineEdit::textEdited, rows.box, [sms] { BasicTool::textFieldInputLimit(sms, 4); });
}

} // namespace accountui
