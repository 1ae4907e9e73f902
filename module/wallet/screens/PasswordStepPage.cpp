#include "PasswordStepPage.h"

#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/GradientNote.h"
#include "wallet/widgets/PinView.h"
#include "wallet/widgets/ScreenParts.h"

#include <QVBoxLayout>

PasswordStepPage::PasswordStepPage(Kind kind, std::function<void(const QString& digits)> onComplete, QWidget* parent)
    : QWidget(parent)
    , entry_(std::move(onComplete))
{
    setObjectName(kind == Kind::input ? QStringLiteral("InputMnemonic") : QStringLiteral("ReInputMnemonic"));
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 0);
    column->setSpacing(12);
    column->addWidget(screenparts::label(
        i18n(titleText(kind)), 23, theme.mainText(), this, QStringLiteral("passwordStep.title"), 600));
    auto* note = new GradientNote(
        i18n(QStringLiteral("钱包密码将用于验证你的身份，Selvane 钱包不会存储你的钱包密码。请将其妥善保管"))
            + QStringLiteral("，"),
        i18n(QStringLiteral("一旦丢失无法找回")), theme.secondaryText(), kit::CTheme::c_g_gradient(), this);
    note->setObjectName(QStringLiteral("passwordStep.note"));
    column->addWidget(note);
    column->addSpacing(20);
    pin_ = new PinView(0, this);
    column->addWidget(pin_);
    column->addStretch(1);
    auto* keypad = new kit::NumberKeyboardWidget(
        [this](const QString& digit) {
            entry_.append(digit);
            refresh();
        },
        [this] {
            entry_.removeLast();
            refresh();
        },
        this);
    column->addWidget(keypad);
}

QString PasswordStepPage::titleText(Kind kind)
{
    // text-check: allow (the wallet catalogue's source key)
    return kind == Kind::input ? QStringLiteral("设置6位钱包密码") : QStringLiteral("再次输入6位钱包密码");
}

void PasswordStepPage::refresh()
{
    pin_->setEntered(int(entry_.digits().size()));
}
