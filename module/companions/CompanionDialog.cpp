#include "CompanionDialog.h"

#include "CompanionLook.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "shell/Navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace companions {

namespace {

// Focus given before the dialog has a window is lost when the overlay takes
// the field: the field takes it when it first shows, so typing needs no tap.
class FocusWhenShown : public QObject {
public:
    explicit FocusWhenShown(QWidget* field)
        : QObject(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* field = static_cast<QWidget*>(watched);
            field->removeEventFilter(this);
            // After the show completes: the overlay's own focus handling runs first.
            QTimer::singleShot(0, field, [field] {
                field->window()->activateWindow();
                field->setFocus(Qt::PopupFocusReason);
            });
            deleteLater();
        }
        return false;
    }
};

// The first text field of the extra widget (or the widget itself).
QWidget* textFieldOf(QWidget* extra)
{
    if (!extra)
        return nullptr;
    if (qobject_cast<QLineEdit*>(extra) || qobject_cast<QPlainTextEdit*>(extra) || qobject_cast<QTextEdit*>(extra))
        return extra;
    if (auto* line = extra->findChild<QLineEdit*>())
        return line;
    if (auto* plain = extra->findChild<QPlainTextEdit*>())
        return plain;
    return extra->findChild<QTextEdit*>();
}

} // namespace

QCoro::Task<QVariant> CompanionDialog::show(QWidget* context, QString prefix, QString title, QString text,
    QWidget* extra, QStringList buttons, int redButton, Style style)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(context);
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(context);
    auto* box = new kit::DecoratedBox();
    box->setDecoration(kit::BoxDecoration { theme.white(), std::nullopt, 0, double(kit::Radius::card) });
    if (style == Style::dialog)
        box->setFixedWidth(320);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, style == Style::sheet ? 28 : 16);
    column->setSpacing(12);
    if (!title.isEmpty()) {
        QLabel* t = kit::plainLabel(
            kit::textStyle(theme.mainText(), kit::FontSize::headline, 600), box, Qt::AlignCenter, prefix + ".title");
        t->setText(title);
        t->setWordWrap(true);
        column->addWidget(t);
    }
    if (!text.isEmpty()) {
        QLabel* m = kit::plainLabel(
            kit::textStyle(theme.secondaryText(), kit::FontSize::body), box, Qt::AlignCenter, prefix + ".text");
        m->setText(text);
        m->setWordWrap(true);
        column->addWidget(m);
    }
    if (extra) {
        extra->setParent(box);
        column->addWidget(extra);
        if (QWidget* field = textFieldOf(extra))
            new FocusWhenShown(field);
    }
    auto* row = new QBoxLayout(style == Style::sheet ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    row->setSpacing(10);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = new QPushButton(buttons.at(i), box);
        button->setObjectName(prefix + ".button" + QString::number(i));
        button->setFixedHeight(44);
        const bool red = i == redButton;
        const bool accent = !red && i == buttons.size() - 1 && buttons.size() > 1;
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: %1; color: %2; border: %3; border-radius: %4px; font-size: %5px; }")
                .arg(kit::css(red && style == Style::sheet ? theme.red() : theme.white()),
                    kit::css(red     ? (style == Style::sheet ? theme.white() : theme.red())
                            : accent ? CompanionLook::get().accent
                                     : theme.secondaryText()),
                    QStringLiteral("1px solid ") + kit::css(theme.hairline()))
                .arg(kit::Radius::box)
                .arg(kit::FontSize::callout));
        QObject::connect(button, &QPushButton::clicked, button, [button, i] { kit::CustomPop::pop(button, i); });
        row->addWidget(button);
    }
    column->addLayout(row);
    co_return co_await kit::presentOverlay(navigator, box, style == Style::sheet, 0);
}

} // namespace companions
