#include "ShopSheetTitle.h"

#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shop {

QWidget* shopSheetTitle(QWidget* sheet, const QString& title, const QString& prefix, QWidget* extra)
{
    auto* top = new QWidget(sheet);
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(16, 8, 16, 4);
    layout->setSpacing(6);
    auto* handle = new QWidget(top);
    handle->setFixedSize(36, 4);
    handle->setStyleSheet(QStringLiteral("background: #DDDDDD; border-radius: 2px;"));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    QLabel* heading = finance::textLabel(title, QColor(0x22, 0x22, 0x22), 17, 600, top);
    heading->setObjectName(prefix + QStringLiteral(".title"));
    row->addWidget(heading, 1);
    if (extra)
        row->addWidget(extra);
    auto* close = new QPushButton(QStringLiteral("✕"), top);
    close->setObjectName(prefix + QStringLiteral(".close"));
    close->setFixedSize(28, 28);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral(
        "QPushButton { background: #F2F2F2; color: #666666; border: none; border-radius: 14px; font-size: 13px; }"));
    QObject::connect(close, &QPushButton::clicked, sheet, [sheet] { kit::CustomPop::pop(sheet); });
    row->addWidget(close);
    layout->addLayout(row);
    return top;
}

} // namespace shop

namespace shop {

QVBoxLayout* shopSheetFrame(QWidget* sheet, const QString& name, const QString& colour, int percent, int screenHeight)
{
    sheet->setObjectName(name);
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-top-left-radius: 16px; border-top-right-radius: 16px; }")
            .arg(name, colour));
    sheet->setMinimumHeight(screenHeight * percent / 100);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QPushButton* shopWideButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedHeight(46);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #5669FF; color: white; border: none; border-radius: 23px;"
                       " font-size: 16px; font-weight: 600; padding: 0 24px; }"
                       " QPushButton:disabled { background: #B9C0FF; }"));
    return button;
}

} // namespace shop
