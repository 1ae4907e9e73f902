#include "kyc/RemitAppBar.h"

#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyc {

QWidget* remitAppBar(
    QWidget* page, const QString& backName, const QString& titleName, QLabel** title, QHBoxLayout** row)
{
    auto* bar = new QWidget(page);
    bar->setFixedHeight(56);
    auto* line = new QHBoxLayout(bar);
    auto* back = new QPushButton(QStringLiteral("‹"), bar);
    back->setObjectName(backName);
    back->setFlat(true);
    back->setFixedSize(36, 36);
    back->setStyleSheet(QStringLiteral("font-size: 26px; border: none;"));
    line->addWidget(back);
    *title = finance::textLabel({}, finance::look::kNearBlack, 17, 600, bar);
    (*title)->setObjectName(titleName);
    line->addWidget(*title, 1);
    QObject::connect(back, &QPushButton::clicked, page, [page] { kit::CustomPop::pop(page); });
    if (row)
        *row = line;
    return bar;
}

QVBoxLayout* remitPageFrame(QWidget* page, const QString& pageName, const QString& background, const QString& prefix,
    QLabel** title, QHBoxLayout** row)
{
    page->setObjectName(pageName);
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(pageName, background));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        remitAppBar(page, prefix + QStringLiteral(".back"), prefix + QStringLiteral(".title"), title, row));
    return column;
}

} // namespace kyc
