#include "SettingTextDialog.h"

#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/RowCheckBox.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace browser {

namespace {

// A wrapping field whose Return submits, as the keyboard's go action does.
class WrappingField : public QPlainTextEdit {
public:
    WrappingField(const QString& text, std::function<void(const QString&)> submit, QWidget* parent)
        : QPlainTextEdit(text, parent)
        , submit_(std::move(submit))
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            submit_(toPlainText());
        else
            QPlainTextEdit::keyPressEvent(event);
    }

private:
    std::function<void(const QString&)> submit_;
};

} // namespace

SettingTextDialog::SettingTextDialog(const QString& name, const QString& hint, const QString& text, bool wraps,
    std::optional<Switch> toggle, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setFixedWidth(300);
    actions::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    const QString style = kit::textStyle(theme.mainText(), kit::FontSize::body);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    if (toggle) {
        switch_ = new RowCheckBox(toggle->on ? toggle->onText : toggle->offText, this);
        switch_->setObjectName(name + QStringLiteral(".switch"));
        switch_->setChecked(toggle->on);
        switch_->setMinimumHeight(44);
        switch_->setStyleSheet(style);
        connect(switch_, &QCheckBox::toggled, this, [this, t = *toggle](bool on) {
            switch_->setText(on ? t.onText : t.offText);
            if (field_)
                field_->setEnabled(on);
            if (t.changed)
                t.changed(on);
        });
        column->addWidget(switch_);
    }

    auto* box = new kit::DecoratedBox(this);
    box->setDecoration(kit::DecorationFactory::inputDecoration());
    auto* inBox = new QHBoxLayout(box);
    inBox->setContentsMargins(12, 4, 12, 4);
    auto submitted = [this](const QString& typed) { submit(typed); };
    if (wraps) {
        auto* edit = new WrappingField(text, submitted, box);
        edit->setPlaceholderText(hint);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setFixedHeight(96);
        edit->setInputMethodHints(Qt::ImhMultiLine | Qt::ImhNoAutoUppercase);
        field_ = edit;
    } else {
        auto* edit = new QLineEdit(text, box);
        edit->setPlaceholderText(hint);
        edit->setFrame(false);
        edit->setFixedHeight(32);
        edit->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { submit(edit->text()); });
        field_ = edit;
    }
    field_->setObjectName(name + QStringLiteral(".field"));
    field_->setStyleSheet(QStringLiteral("background: transparent;") + style);
    field_->setEnabled(!switch_ || switch_->isChecked());
    inBox->addWidget(field_);
    column->addWidget(box);
    setMinimumHeight(sizeHint().height());
}

void SettingTextDialog::submit(const QString& text)
{
    kit::CustomPop::pop(this, text);
}

void SettingTextDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        kit::CustomPop::pop(this);
    else
        QWidget::keyPressEvent(event);
}

QCoro::Task<std::optional<QString>> SettingTextDialog::open(QWidget* context, SettingTextDialog* dialog)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    const QVariant result = co_await kit::presentOverlay(navigator, dialog, false, 0);
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toString();
}

} // namespace browser
