#include "meeting/conference/MeetingInputDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

MeetingInputDialog::MeetingInputDialog(Texts texts, std::function<void(const QString&)> onConfirm, QObject* parent)
    : ViewController(parent)
    , texts_(std::move(texts))
    , onConfirm_(std::move(onConfirm))
{
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
}

QWidget* MeetingInputDialog::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("meetingInput"));
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(QStringLiteral("#meetingInput { background: rgba(0, 0, 0, 102); }"));
    auto* outer = new QVBoxLayout(view);
    outer->setAlignment(Qt::AlignCenter);

    auto* box = new QWidget(view);
    box->setObjectName(QStringLiteral("meetingInput.box"));
    box->setFixedWidth(270);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#meetingInput\\.box { background: #F2F2F2; border-radius: 14px; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 18, 16, 12);
    column->setSpacing(8);

    auto* title = new QLabel(texts_.title, box);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600; color: black;"));
    auto* message = new QLabel(texts_.message, box);
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(QStringLiteral("font-size: 13px; color: black;"));
    field_ = new QLineEdit(box);
    field_->setObjectName(QStringLiteral("meetingInput.field"));
    field_->setPlaceholderText(texts_.placeholder);
    field_->setStyleSheet(QStringLiteral("background: white; border: 1px solid #C8C8CC; border-radius: 6px; padding: 4px;"));
    column->addWidget(title);
    column->addWidget(message);
    column->addWidget(field_);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(texts_.cancel, box);
    cancel->setObjectName(QStringLiteral("meetingInput.cancel"));
    auto* confirm = new QPushButton(texts_.confirm, box);
    confirm->setObjectName(QStringLiteral("meetingInput.confirm"));
    for (QPushButton* b : {cancel, confirm}) {
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("color: #007AFF; font-size: 17px;"));
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    outer->addWidget(box);

    connect(cancel, &QPushButton::clicked, this, [this] { dismissViewController(true); });
    connect(confirm, &QPushButton::clicked, this, [this] {
        const QString text = field_->text();
        auto confirmed = onConfirm_;
        dismissViewController(true, [confirmed, text] {
            if (confirmed)
                confirmed(text);
        });
    });
    return view;
}
