#include "FormSheet.h"

#include "kit/CustomPop.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/ShellContext.h"
#include "wallet/formatters/TextInputFormatter.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QLineEdit>
#include <QVBoxLayout>

QCoro::Task<bool> FormSheet::ask(QPointer<QWidget> context, QString title, QString name, QList<Field> fields,
    std::function<bool(const Texts&)> ready, std::function<QCoro::Task<bool>(Texts)> submit, QString tip)
{
    if (!context)
        co_return false;
    const shell::EngineRef engine = shell::EngineRef::of(context);
    const kit::ThemeColorData& theme = kit::CTheme::of(context);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(8);
    auto inputs = std::make_shared<QList<QPointer<Input>>>();
    for (const Field& field : fields) {
        if (!field.label.isEmpty())
            column->addWidget(screenparts::label(field.label, 14, theme.mainText(), content));
        Input::Options options = field.options;
        options.inputFormatters << std::make_shared<const LengthLimitFormatter>(field.maxLength);
        auto* input = new Input(options, content);
        input->setObjectName(field.name);
        input->setText(field.text);
        column->addWidget(input);
        *inputs << input;
    }
    if (!tip.isEmpty()) {
        QColor faint = theme.mainText();
        faint.setAlphaF(0.5);
        QLabel* note = screenparts::label(tip, 13, faint, content);
        note->setWordWrap(true);
        column->addWidget(note);
    }
    column->addSpacing(24);
    auto texts = [inputs] {
        Texts all;
        for (const QPointer<Input>& input : *inputs)
            all << (input ? input->text() : QString());
        return all;
    };
    QPointer<QWidget> sheet(content);
    const QString confirmName = name + QStringLiteral(".confirm");
    auto* confirm = screenparts::primaryButton(i18nIn(context, QStringLiteral("确认")), {}, content, confirmName);
    column->addWidget(confirm);
    auto refresh = std::make_shared<std::function<void()>>();
    auto button = std::make_shared<QPointer<kit::SubmitButton>>(confirm);
    *refresh = [=] {
        if (!sheet || !*button)
            return;
        std::function<void()> onTap;
        if (ready(texts()))
            onTap = [=] {
                auto run = [](QPointer<QWidget> sheet, std::function<QCoro::Task<bool>(Texts)> submit,
                               shell::EngineRef engine, Texts typed) -> QCoro::Task<void> {
                    bool done = false;
                    try {
                        QCoro::Task<bool> task = engine.run([&] { return submit(typed); });
                        done = co_await std::move(task);
                    } catch (const std::exception& e) {
                        Log::warn(QStringLiteral("form sheet: ") + QString::fromUtf8(e.what()));
                    }
                    if (done && sheet)
                        kit::CustomPop::pop(sheet, true);
                };
                [[maybe_unused]] QCoro::Task<void> t = run(sheet, submit, engine, texts());
            };
        *button = screenparts::swapPrimaryButton(*button, i18nIn(sheet, QStringLiteral("确认")), std::move(onTap));
    };
    for (const QPointer<Input>& input : *inputs)
        QObject::connect(input->field(), &QLineEdit::textChanged, content, [refresh] { (*refresh)(); });
    (*refresh)();
    const QVariant answer = co_await showBottomDialog(context, content, title);
    co_return answer == QVariant(true);
}
