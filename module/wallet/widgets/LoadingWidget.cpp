#include "LoadingWidget.h"

#include <QVBoxLayout>

ProgressRing::ProgressRing(int size, QWidget* parent)
    : kit::Spinner(size, kColor, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {

void centre(QWidget* holder, int margin)
{
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(new ProgressRing(36, holder), 0, Qt::AlignCenter);
}

} // namespace

LoadingWidget::LoadingWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wallet.loading"));
    centre(this, 0);
}

Loading::Loading(QWidget* parent)
    : QWidget(parent)
{
    centre(this, 25);
}
