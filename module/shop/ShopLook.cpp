#include "ShopLook.h"

#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shop::look {

QLabel* label(const QString& name, const QString& text, const QColor& color, int size, QWidget* parent, int weight)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
            .arg(color.name(QColor::HexArgb))
            .arg(size)
            .arg(weight));
    return l;
}

QPushButton* flatButton(const QString& name, const QString& text, const QString& style, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(style);
    return b;
}

QWidget* titleBar(
    const QString& prefix, const QString& title, std::function<void()> onBack, QWidget* parent, QWidget* trailing)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(prefix + QStringLiteral(".bar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        palette::sheet(QStringLiteral("#%1\\.bar { background: @white; border-bottom: 1px solid @grey93; }"))
            .arg(prefix));
    bar->setFixedHeight(44);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    auto* back = flatButton(prefix + QStringLiteral(".back"), QStringLiteral("‹"),
        palette::sheet(QStringLiteral("font-size: 28px; color: @shop.text; border: none; background: transparent;")),
        bar);
    back->setFixedSize(40, 40);
    QObject::connect(back, &QPushButton::clicked, bar, [onBack = std::move(onBack)] { onBack(); });
    auto* text = label(prefix + QStringLiteral(".title"), title, kText, 17, bar, 600);
    text->setAlignment(Qt::AlignCenter);
    row->addWidget(back);
    row->addWidget(text, 1);
    if (trailing) {
        trailing->setParent(bar);
        trailing->setMinimumWidth(40);
        row->addWidget(trailing);
    } else {
        row->addSpacing(40);
    }
    return bar;
}

QVBoxLayout* card(const QString& name, QWidget* parent, QWidget** box)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(palette::sheet(QStringLiteral("QWidget#%1 { background: @white; border-radius: 12px; }"))
            .arg(QString(name).replace(QLatin1Char('.'), QStringLiteral("\\."))));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    if (box)
        *box = w;
    return column;
}

QWidget* infoRow(const QString& name, const QString& title, const QString& value, QWidget* parent,
    const QColor& valueColor, int valueSize)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label(name + QStringLiteral("Label"), title, palette::grey40, 14, row));
    layout->addStretch();
    QLabel* shown = label(name, value, valueColor, valueSize, row, valueSize > 14 ? 700 : 400);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(shown);
    return row;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(palette::sheet(QStringLiteral("background: @grey94;")));
    return line;
}

QLabel* chip(const QString& name, const QString& text, const QColor& color, int tintPercent, QWidget* parent)
{
    QLabel* c = label(name, text, color, 12, parent, 500);
    QColor tint = color;
    tint.setAlpha(tintPercent * 255 / 100);
    c->setStyleSheet(c->styleSheet()
        + QStringLiteral(" background: %1; border-radius: 10px; padding: 2px 8px;")
            .arg(QStringLiteral("rgba(%1,%2,%3,%4)")
                    .arg(tint.red())
                    .arg(tint.green())
                    .arg(tint.blue())
                    .arg(tint.alpha())));
    return c;
}

QWidget* spinnerPage(const QString& name, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* spinner = new finance::Spinner(32, kAccent, page);
    spinner->setObjectName(name);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return page;
}

QWidget* failedPage(std::function<void()> onRetry, QWidget* parent)
{
    return kit::failedLoadView(parent, std::move(onRetry), shell::AppStrings::in(QStringLiteral("zh")));
}

void styleTab(QPushButton* tab, bool chosen)
{
    tab->setStyleSheet(chosen
            ? palette::sheet(QStringLiteral(
                  "font-size: 15px; font-weight: bold; color: @shop.accent; border: none;"
                  "border-bottom: 3px solid @shop.accent; padding-bottom: 4px; background: transparent;"))
            : palette::sheet(QStringLiteral(
                  "font-size: 15px; color: @grey40; border: none; padding-bottom: 7px; background: transparent;")));
}

SearchBox searchBox(const QString& prefix, const QString& hint, QWidget* parent)
{
    SearchBox s;
    s.box = new QWidget(parent);
    s.box->setObjectName(prefix + QStringLiteral(".searchBox"));
    s.box->setAttribute(Qt::WA_StyledBackground);
    s.box->setStyleSheet(
        palette::sheet(QStringLiteral("#%1\\.searchBox { background: @grey95; border-radius: 18px; }")).arg(prefix));
    s.box->setFixedHeight(36);
    auto* row = new QHBoxLayout(s.box);
    row->setContentsMargins(12, 0, 6, 0);
    row->addWidget(label(prefix + QStringLiteral(".searchIcon"), QStringLiteral("🔍"), kGrey, 14, s.box));
    s.field = new QLineEdit(s.box);
    s.field->setObjectName(prefix + QStringLiteral(".search"));
    s.field->setPlaceholderText(hint);
    s.field->setFrame(false);
    s.field->setStyleSheet(QStringLiteral("background: transparent; font-size: 14px;"));
    row->addWidget(s.field, 1);
    s.clear = flatButton(prefix + QStringLiteral(".searchClear"), QStringLiteral("✕"),
        palette::sheet(QStringLiteral("color: @shop.grey; border: none; background: transparent;")), s.box);
    row->addWidget(s.clear);
    return s;
}

} // namespace shop::look
