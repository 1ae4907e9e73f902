#include "PasswordSheetInput.h"

#include "wallet/screens/Input.h"
#include "wallet/screens/InputFormat.h"
#include "wallet/utils/WalletI18n.h"

#include <QVBoxLayout>

Input* passwordSheetInput(QWidget* content, const QString& name)
{
    auto* column = qobject_cast<QVBoxLayout*>(content->layout());
    Input::Options options;
    options.isHide = true;
    options.hintText = i18n(QStringLiteral("请输入密码"));
    options.inputFormatters = InputFormat::password();
    auto* input = new Input(options, content);
    input->setObjectName(name);
    if (column) {
        column->setContentsMargins(20, 10, 20, 20);
        column->addWidget(input);
    }
    return input;
}
