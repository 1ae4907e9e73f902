#include "PasswordSheetInput.h"

#include "Input.h"
#include "ScreenParts.h"
#include "WalletDialogs.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/ShellContext.h"
#include "wallet/formatters/InputFormat.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/utils/WalletI18n.h"

#include <QLineEdit>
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

QCoro::Task<QString> askPassword(QPointer<QWidget> context, QString title, QString name,
    std::function<QCoro::Task<bool>(QString)> check, QString tip, bool kitSheet)
{
    if (!context)
        co_return QString();
    const shell::EngineRef engine = shell::EngineRef::of(context);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Input* input = passwordSheetInput(content, name);
    if (!tip.isEmpty()) {
        QColor faint = kit::CTheme::defaultTheme().mainText();
        faint.setAlphaF(0.5);
        column->addWidget(screenparts::label(tip, 13, faint, content));
    }
    column->addSpacing(tip.isEmpty() ? 64 : 24);
    const QString confirmName = name + QStringLiteral(".confirm");
    kit::SubmitButton* confirm = screenparts::primaryButton(i18n(QStringLiteral("确认")), {}, content, confirmName);
    column->addWidget(confirm);
    QPointer<QWidget> sheet(content);
    QObject::connect(input->field(), &QLineEdit::textChanged, content, [=](const QString& text) mutable {
        std::function<void()> onTap;
        if (!text.isEmpty())
            onTap = [=] {
                auto run = [](QPointer<QWidget> sheet, std::function<QCoro::Task<bool>(QString)> check,
                               shell::EngineRef engine, QString password) -> QCoro::Task<void> {
                    bool right = false;
                    try {
                        QCoro::Task<bool> checked = engine.run([&] { return check(password); });
                        right = co_await std::move(checked);
                    } catch (const std::exception& e) {
                        Log::warn(QStringLiteral("password check failed: ") + QString::fromUtf8(e.what()));
                    }
                    if (right && sheet)
                        kit::CustomPop::pop(sheet, password);
                };
                [[maybe_unused]] QCoro::Task<void> t = run(sheet, check, engine, input->text());
            };
        confirm = screenparts::swapPrimaryButton(confirm, i18nIn(sheet, QStringLiteral("确认")), std::move(onTap));
    });
    const QVariant answer = kitSheet ? co_await kit::showSelvaneStyleBottomDialog(context, content, title)
                                     : co_await showBottomDialog(context, content, title);
    co_return answer.typeId() == QMetaType::QString ? answer.toString() : QString();
}
