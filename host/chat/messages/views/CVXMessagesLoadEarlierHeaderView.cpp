#include "chat/messages/views/CVXMessagesLoadEarlierHeaderView.h"

#include "chat/ChatViewUtilities.h"

#include <QHBoxLayout>
#include <QPushButton>

CVXMessagesLoadEarlierHeaderView::CVXMessagesLoadEarlierHeaderView(QWidget* parent)
    : QWidget(parent)
    , text_(cvx::messageBubbleBlueColor())
{
    setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    loadButton_ = new QPushButton(kTitle(), this);
    loadButton_->setObjectName(QStringLiteral("chat.loadEarlier"));
    loadButton_->setFlat(true);
    loadButton_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(loadButton_, 0, Qt::AlignCenter);
    connect(loadButton_, &QPushButton::clicked, this, [this] {
        if (didPressLoadButton)
            didPressLoadButton();
    });
    restyle();
}

void CVXMessagesLoadEarlierHeaderView::setBackgroundColor(const QColor& color)
{
    background_ = color;
    restyle();
}

void CVXMessagesLoadEarlierHeaderView::setTextColor(const QColor& color)
{
    text_ = color;
    restyle();
}

void CVXMessagesLoadEarlierHeaderView::restyle()
{
    setAutoFillBackground(background_.alpha() > 0);
    QPalette p = palette();
    p.setColor(QPalette::Window, background_);
    setPalette(p);
    loadButton_->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; font-size: 16px; }")
            .arg(text_.name(QColor::HexArgb), background_.name(QColor::HexArgb)));
}
