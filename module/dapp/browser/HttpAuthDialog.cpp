#include "HttpAuthDialog.h"

#include "dapp/browser/BrowserActions.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace browser {

namespace {

QLineEdit* field(const QString& name, const QString& text, QWidget* parent)
{
    auto* box = new kit::DecoratedBox(parent);
    box->setDecoration(kit::DecorationFactory::inputDecoration());
    box->setFixedHeight(40);
    auto* inBox = new QHBoxLayout(box);
    inBox->setContentsMargins(12, 0, 12, 0);
    auto* edit = new QLineEdit(text, box);
    edit->setObjectName(name);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("background: transparent;")
        + kit::textStyle(kit::CTheme::of(parent).mainText(), kit::FontSize::body));
    inBox->addWidget(edit);
    return edit;
}

QLabel* caption(const QString& text, const QString& style, QWidget* parent)
{
    QLabel* label = kit::plainLabel(style, parent);
    label->setText(text);
    return label;
}

} // namespace

HttpAuthDialog::HttpAuthDialog(const QString& host, const QString& user, const QString& password, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("httpAuth"));
    setFixedWidth(300);
    actions::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 8);
    column->setSpacing(8);
    QLabel* title = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::headline, 600), this,
        Qt::AlignCenter, QStringLiteral("httpAuth.title"));
    title->setText(QStringLiteral("Login"));
    column->addWidget(title);
    QLabel* server = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::footnote), this,
        Qt::AlignCenter, QStringLiteral("httpAuth.host"));
    server->setText(host);
    server->setWordWrap(true);
    column->addWidget(server);
    const QString label = kit::textStyle(theme.mainText(), kit::FontSize::footnote);
    column->addWidget(caption(QStringLiteral("Username"), label, this));
    user_ = field(QStringLiteral("httpAuth.user"), user, this);
    column->addWidget(user_->parentWidget());
    column->addWidget(caption(QStringLiteral("Password"), label, this));
    password_ = field(QStringLiteral("httpAuth.password"), password, this);
    password_->setEchoMode(QLineEdit::Password);
    // U+2022 BULLET, whatever the style would draw.
    password_->setStyleSheet(password_->styleSheet() + QStringLiteral(" lineedit-password-character: 8226;"));
    password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    column->addWidget(password_->parentWidget());
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    for (const bool proceed : { false, true }) {
        auto* button = new QPushButton(proceed ? QStringLiteral("Ok") : QStringLiteral("Cancel"), this);
        button->setObjectName(proceed ? QStringLiteral("httpAuth.ok") : QStringLiteral("httpAuth.cancel"));
        button->setFlat(true);
        button->setMinimumHeight(44);
        button->setStyleSheet(
            kit::textStyle(proceed ? theme.accent() : theme.secondaryText(), kit::FontSize::body, 600));
        connect(button, &QPushButton::clicked, this, [this, proceed] { finish(proceed); });
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);
    connect(password_, &QLineEdit::returnPressed, this, [this] { finish(true); });
}

void HttpAuthDialog::finish(bool proceed)
{
    kit::CustomPop::pop(this, proceed);
}

QCoro::Task<HttpAuthDecision> HttpAuthDialog::ask(QWidget* context, QString host, QString user, QString password)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    auto* dialog = new HttpAuthDialog(host, user, password);
    // What is typed stays known when the dialog closes by a tap beside it.
    auto typed = std::make_shared<HttpAuthDecision>(HttpAuthDecision { false, user, password });
    QObject::connect(
        dialog->user_, &QLineEdit::textChanged, dialog, [typed](const QString& text) { typed->user = text; });
    QObject::connect(
        dialog->password_, &QLineEdit::textChanged, dialog, [typed](const QString& text) { typed->password = text; });
    const QVariant result = co_await kit::presentOverlay(navigator, dialog, false, 0);
    HttpAuthDecision decision = *typed;
    decision.proceed = result.toBool();
    co_return decision;
}

} // namespace browser
