#include "ui/LoadFailedView.h"

#include "ui/HostPalette.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
std::function<QString(const QString&)>& textSource()
{
    static std::function<QString(const QString&)> source;
    return source;
}

QString textFor(const QString& key)
{
    return textSource() ? textSource()(key) : key;
}
} // namespace

void LoadFailedView::setTextSource(std::function<QString(const QString& key)> source)
{
    textSource() = std::move(source);
}

LoadFailedView* LoadFailedView::standard(std::function<void()> onRetry, QWidget* parent)
{
    return new LoadFailedView(textFor(QStringLiteral("general_load_failed")), textFor(QStringLiteral("general_retry")),
        std::move(onRetry), parent);
}

LoadFailedView::LoadFailedView(
    const QString& message, const QString& retryText, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(16);
    column->addStretch();
    message_ = new QLabel(message, this);
    message_->setObjectName(QStringLiteral("loadFailed.message"));
    // The words may carry a server's or a peer's text.
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 15px; color: @grey60;")));
    column->addWidget(message_);
    retry_ = new QPushButton(retryText, this);
    retry_->setObjectName(QStringLiteral("loadFailed.retry"));
    retry_->setCursor(Qt::PointingHandCursor);
    retry_->setFixedSize(120, 36);
    retry_->setStyleSheet(hostpalette::sheet(
        QStringLiteral("QPushButton { font-size: 15px; color: @blue50; background: @white; border: 1px solid @blue50;"
                       " border-radius: 18px; }")));
    connect(retry_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
        if (onRetry)
            onRetry();
    });
    column->addWidget(retry_, 0, Qt::AlignHCenter);
    column->addStretch();
}

void LoadFailedView::setMessage(const QString& message)
{
    message_->setText(message);
}

QString LoadFailedView::message() const
{
    return message_->text();
}
