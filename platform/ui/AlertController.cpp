#include "ui/AlertController.h"

#include "os/Log.h"
#include "ui/HostPalette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kAlertWidth = 270;
constexpr int kSheetMargin = 8;

QString buttonStyle(AlertAction::Style style)
{
    QString colour = style == AlertAction::Style::Destructive ? hostpalette::css(hostpalette::red59D)
                                                              : hostpalette::css(hostpalette::actionBlue);
    QString weight = style == AlertAction::Style::Cancel ? QStringLiteral("bold") : QStringLiteral("normal");
    return hostpalette::sheet(
        QStringLiteral("QPushButton { border: none; border-top: 1px solid @separator; color: %1; font-size: 17px;"
                       " font-weight: %2; min-height: 44px; background: transparent; }"
                       "QPushButton:pressed { background-color: @grey90; }"))
        .arg(colour, weight);
}
}

AlertController::AlertController(const QString& title, const QString& message, Style style, QObject* parent)
    : ViewController(parent)
    , style_(style)
    , alertTitle_(title)
    , message_(message)
{
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
}

AlertController::~AlertController()
{
    // Fields and the accessory are owned here until the view takes them.
    for (const QPointer<QLineEdit>& field : std::as_const(textFields_)) {
        if (field && !field->parent())
            delete field;
    }
    if (accessoryView_ && !accessoryView_->parent())
        delete accessoryView_;
}

QLineEdit* AlertController::addTextField(const std::function<void(QLineEdit*)>& configure)
{
    if (style_ != Style::Alert) {
        Log::warn(QStringLiteral("[UI] alert: text fields are only for alerts"));
        return nullptr;
    }
    if (isViewLoaded())
        Log::warn(QStringLiteral("[UI] alert: a text field added after the alert was shown"));
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("alertTextField%1").arg(textFields_.size()));
    field->setStyleSheet(hostpalette::sheet(
        QStringLiteral("QLineEdit { background: @white; border: 1px solid @grey80; border-radius: 5px;"
                       " padding: 4px 6px; font-size: 13px; color: @black; }")));
    if (configure)
        configure(field);
    textFields_.append(field);
    return field;
}

QList<QLineEdit*> AlertController::textFields() const
{
    QList<QLineEdit*> fields;
    for (const QPointer<QLineEdit>& field : textFields_) {
        if (field)
            fields.append(field);
    }
    return fields;
}

void AlertController::setAccessoryView(QWidget* view)
{
    if (accessoryView_ && !accessoryView_->parent())
        delete accessoryView_;
    accessoryView_ = view;
}

void AlertController::setMessage(const QString& message)
{
    message_ = message;
    refreshTexts();
}

void AlertController::setStyledMessage(const QString& html)
{
    styledMessage_ = html;
    refreshTexts();
}

void AlertController::addAction(const AlertAction& action)
{
    if (action.style == AlertAction::Style::Cancel) {
        for (const AlertAction& a : actions_)
            if (a.style == AlertAction::Style::Cancel) {
                Log::warn(QStringLiteral("[UI] alert: a second cancel action \"%1\" was refused").arg(action.title));
                return;
            }
    }
    if (isViewLoaded())
        Log::warn(QStringLiteral("[UI] alert: action \"%1\" added after the alert was shown").arg(action.title));
    actions_.append(action);
}

void AlertController::triggerAction(int index)
{
    if (acted_ || index < 0 || index >= actions_.size())
        return;
    acted_ = true;
    const std::function<void()> handler = actions_[index].handler;
    if (presentingViewController())
        dismissViewController(true);
    if (handler)
        handler();
}

void AlertController::refreshTexts()
{
    if (titleLabel_) {
        titleLabel_->setText(alertTitle_);
        titleLabel_->setVisible(!alertTitle_.isEmpty());
    }
    if (messageLabel_) {
        const bool styled = !styledMessage_.isEmpty();
        messageLabel_->setTextFormat(styled ? Qt::RichText : Qt::PlainText);
        messageLabel_->setText(styled ? styledMessage_ : message_);
        messageLabel_->setVisible(!messageLabel_->text().isEmpty());
    }
    // The box sits in its backdrop by alignment, which never asks a wrapped
    // label for its height at the box's width: without this the last lines of
    // a long text are cut off.
    if (style_ == Style::Alert) {
        for (QLabel* label : { titleLabel_, messageLabel_ }) {
            if (label)
                label->setMinimumHeight(label->text().isEmpty() ? 0 : label->heightForWidth(kAlertWidth));
        }
    }
}

QWidget* AlertController::loadView()
{
    auto* backdrop = new QWidget;
    backdrop->setObjectName(QStringLiteral("alertBackdrop"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    backdrop->setStyleSheet(hostpalette::sheet(QStringLiteral("#alertBackdrop { background-color: @blackAlpha40; }")));

    auto* box = new QFrame(backdrop);
    box->setObjectName(QStringLiteral("alertBox"));
    box->setStyleSheet(
        hostpalette::sheet(QStringLiteral("#alertBox { background-color: @grey98; border-radius: 13px; }")));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 16, 0, 0);
    boxColumn->setSpacing(4);

    titleLabel_ = new QLabel(box);
    titleLabel_->setObjectName(QStringLiteral("alertTitleLabel"));
    // Caller texts may carry peer content: never let markup in them render.
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setWordWrap(true);
    titleLabel_->setContentsMargins(16, 0, 16, 0);
    QFont tf = titleLabel_->font();
    tf.setPixelSize(style_ == Style::Alert ? 17 : 13);
    tf.setBold(true);
    titleLabel_->setFont(tf);
    boxColumn->addWidget(titleLabel_);

    messageLabel_ = new QLabel(box);
    messageLabel_->setObjectName(QStringLiteral("alertMessageLabel"));
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setWordWrap(true);
    messageLabel_->setContentsMargins(16, 0, 16, 12);
    QFont mf = messageLabel_->font();
    mf.setPixelSize(13);
    messageLabel_->setFont(mf);
    boxColumn->addWidget(messageLabel_);
    refreshTexts();

    if (accessoryView_) {
        accessoryView_->setParent(box);
        boxColumn->addWidget(accessoryView_, 0, Qt::AlignHCenter);
    }
    for (const QPointer<QLineEdit>& field : std::as_const(textFields_)) {
        if (!field)
            continue;
        field->setParent(box);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 16, 8);
        row->addWidget(field);
        boxColumn->addLayout(row);
    }

    auto makeButton = [this](int index, QWidget* parent) {
        const AlertAction& action = actions_[index];
        auto* button = new QPushButton(action.title, parent);
        button->setObjectName(QStringLiteral("alertAction%1").arg(index));
        button->setStyleSheet(buttonStyle(action.style));
        button->setFlat(true);
        connect(button, &QPushButton::clicked, this, [this, index] { triggerAction(index); });
        return button;
    };

    int cancelIndex = -1;
    QList<int> others;
    for (int i = 0; i < actions_.size(); ++i) {
        if (actions_[i].style == AlertAction::Style::Cancel)
            cancelIndex = i;
        else
            others.append(i);
    }

    auto* outer = new QVBoxLayout(backdrop);
    if (style_ == Style::Alert) {
        box->setFixedWidth(kAlertWidth);
        if (actions_.size() == 2) {
            // Two buttons side by side, cancel on the left.
            auto* row = new QHBoxLayout;
            row->setSpacing(0);
            QList<int> order = others;
            if (cancelIndex >= 0)
                order.prepend(cancelIndex);
            for (int i : order)
                row->addWidget(makeButton(i, box));
            boxColumn->addLayout(row);
        } else {
            QList<int> order = others;
            if (cancelIndex >= 0)
                order.append(cancelIndex);
            for (int i : order)
                boxColumn->addWidget(makeButton(i, box));
        }
        outer->addStretch(1);
        outer->addWidget(box, 0, Qt::AlignHCenter);
        outer->addStretch(1);
    } else {
        outer->setContentsMargins(kSheetMargin, kSheetMargin, kSheetMargin, kSheetMargin + 26);
        outer->addStretch(1);
        if (alertTitle_.isEmpty() && message_.isEmpty() && styledMessage_.isEmpty())
            boxColumn->setContentsMargins(0, 0, 0, 0);
        for (int i : others)
            boxColumn->addWidget(makeButton(i, box));
        outer->addWidget(box);
        if (cancelIndex >= 0) {
            auto* cancelBox = new QFrame(backdrop);
            cancelBox->setObjectName(QStringLiteral("alertCancelBox"));
            cancelBox->setStyleSheet(hostpalette::sheet(
                QStringLiteral("#alertCancelBox { background-color: @white; border-radius: 13px; }")));
            auto* cancelColumn = new QVBoxLayout(cancelBox);
            cancelColumn->setContentsMargins(0, 0, 0, 0);
            QPushButton* b = makeButton(cancelIndex, cancelBox);
            b->setStyleSheet(buttonStyle(AlertAction::Style::Cancel)
                    .replace(hostpalette::sheet(QStringLiteral("border-top: 1px solid @separator;")), QString()));
            cancelColumn->addWidget(b);
            outer->addSpacing(kSheetMargin);
            outer->addWidget(cancelBox);
        }
    }
    return backdrop;
}
