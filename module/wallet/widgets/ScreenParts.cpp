#include "ScreenParts.h"

#include "DrawnIcon.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "shell/ShellContext.h"
#include "wallet/context/setup/WalletSetupProvider.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletLocale.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QTimer>

namespace screenparts {

QLabel* label(const QString& text, int size, const QColor& color, QWidget* parent, const QString& name, int weight,
    Qt::Alignment alignment)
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

kit::SubmitButton* primaryButton(
    const QString& title, std::function<void()> onTap, QWidget* parent, const QString& name)
{
    kit::SubmitButton* button = kit::primarySubmitButton(std::move(onTap), title, parent);
    button->setObjectName(name);
    return button;
}

QLayout* backupHints(QWidget* parent)
{
    const QColor colour = kit::CTheme::defaultTheme().secondaryText();
    auto* hints = new QHBoxLayout;
    const struct {
        DrawnIcon::Kind icon;
        const char* text;
        // text-check: allow (the wallet catalogue's source key)
    } rows[] = { { DrawnIcon::Kind::approve, "建议手写抄录" }, { DrawnIcon::Kind::ban, "请勿复制保存" },
        // text-check: allow (the wallet catalogue's source key)
        { DrawnIcon::Kind::ban, "请勿截屏保存" } };
    for (const auto& row : rows) {
        const QColor mark = row.icon == DrawnIcon::Kind::approve ? palette::emerald44 : palette::red63;
        hints->addWidget(new DrawnIcon(row.icon, 14, mark, parent));
        hints->addWidget(label(i18n(QString::fromUtf8(row.text)), 12, colour, parent));
        hints->addSpacing(6);
    }
    hints->addStretch(1);
    return hints;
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
