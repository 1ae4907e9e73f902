#include "ScreenParts.h"

#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"

#include "kit/BaseUIUtils.h"
#include "kit/CustomPop.h"
#include "wallet/context/setup/WalletSetupProvider.h"

#include "shell/ShellContext.h"
#include "wallet/utils/WalletLocale.h"

#include <QTimer>

#include <QHBoxLayout>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace screenparts {

QLabel* label(const QString& text, int size, const QColor& color, QWidget* parent, const QString& name, int weight, Qt::Alignment alignment)
{
    QLabel* l = kit::plainLabel(kit::textStyle(color, size, weight), parent, alignment, name);
    l->setText(text);
    l->setWordWrap(true);
    return l;
}

void whitePage(QWidget* page)
{
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kit::CTheme::defaultTheme().white());
    page->setPalette(palette);
    page->setAutoFillBackground(true);
}

kit::SubmitButton* primaryButton(const QString& title, std::function<void()> onTap, QWidget* parent, const QString& name)
{
    kit::SubmitButton* button = kit::primarySubmitButton(std::move(onTap), title, parent);
    button->setObjectName(name);
    return button;
}

QWidget* pickerRow(const QString& name, int groupSize, bool chosen, std::function<void()> onTap, QWidget* parent, const QString& objectName)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(16, 8, 16, 8);
    QLabel* icon = label(name.left(1), 14, theme.white(), content, {}, 600, Qt::AlignCenter);
    icon->setFixedSize(32, 32);
    icon->setStyleSheet(icon->styleSheet() + QStringLiteral("background: %1; border-radius: 16px;").arg(theme.accent().name()));
    row->addWidget(icon);
    row->addWidget(label(name, 15, theme.mainText(), content, objectName + QStringLiteral(".name"), 500), 1);
    // A group of several chains shows one small dot per chain, overlapping.
    if (groupSize > 1) {
        QLabel* strip = label(QString(groupSize, QChar(0x25CF)), 12, theme.secondaryText(), content, objectName + QStringLiteral(".strip"));
        row->addWidget(strip);
    }
    QLabel* check = label(chosen ? QStringLiteral("✓") : QString(), 16, theme.accent(), content, objectName + QStringLiteral(".check"), 600);
    check->setFixedWidth(20);
    row->addWidget(check);
    auto* tap = new kit::CellGestureDetector(content, std::move(onTap), parent);
    tap->setObjectName(objectName);
    if (chosen)
        tap->setDecoration(kit::DecorationFactory::inputDecoration());
    return tap;
}

void fillPickerPage(QWidget* page, const QString& title, const QList<QWidget*>& rows)
{
    whitePage(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    kit::AppBarOptions bar;
    bar.title = title;
    column->addWidget(kit::BaseUIUtils::makeAppbar(page, bar));
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(12, 8, 12, 8);
    for (QWidget* row : rows)
        listColumn->addWidget(row);
    listColumn->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

QString pageLocale(const QWidget* page)
{
    const shell::EngineRef engine = shell::EngineRef::of(page);
    return engine ? engine.run([] { return WalletLocale::currentLocaleText(); }) : WalletLocale::currentLocaleText();
}

void rebuildRoute(QWidget* page)
{
    if (auto* provider = dynamic_cast<WalletSetupProvider*>(kit::CustomPop::routeOf(page)))
        QTimer::singleShot(0, provider, [provider] { provider->build(); });
}

kit::SubmitButton* swapPrimaryButton(kit::SubmitButton* old, const QString& title, std::function<void()> onTap)
{
    QWidget* parent = old->parentWidget();
    kit::SubmitButton* next = primaryButton(title, std::move(onTap), parent, old->objectName());
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(old, next);
    old->deleteLater();
    old->setObjectName(QString());
    return next;
}

} // namespace screenparts
