#include "BaseUIUtils.h"

#include "CustomPop.h"
#include "KitWidgets.h"
#include "ThemeColorData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace kit {
namespace {

QPushButton* leadingButton(const QString& name, const QString& glyph, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFixedSize(40, 40);
    button->setStyleSheet(QStringLiteral("QPushButton { %1 %2 }")
            .arg(DecorationFactory::fillBorderDecorationForNav().styleSheet(),
                textStyle(CTheme::of(parent).mainText(), FontSize::title3)));
    return button;
}

// The rest of the leading area also closes the route (without the leading action).
class LeadingArea : public CellGestureDetector {
public:
    LeadingArea(QWidget* page, QWidget* parent)
        : CellGestureDetector(nullptr, [page] { CustomPop::pop(page); }, parent)
    {
    }
};

} // namespace

QWidget* BaseUIUtils::makeAppbar(QWidget* page, const AppBarOptions& options)
{
    const ThemeColorData& theme = CTheme::of(page);
    auto* bar = new DecoratedBox(page);
    bar->setFixedHeight(50);
    bar->setDecoration(BoxDecoration {
        options.backgroundColor.isValid() ? options.backgroundColor : theme.white(), std::nullopt, 0, 0 });
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QWidget* leading = options.leading;
    if (!leading && !CustomPop::routeCanPop(page)) {
        leading = new QWidget(bar); // a first route: nothing to go back to
    } else if (!leading) {
        auto* area = new LeadingArea(page, bar);
        area->setObjectName(QStringLiteral("appBar.leading"));
        auto* inner = new QHBoxLayout();
        inner->setContentsMargins(15, 0, 0, 10);
        QWidget* route = CustomPop::routeOf(page);
        const bool fullscreenDialog = route && route->property("fullscreenDialog").toBool();
        QPushButton* button = fullscreenDialog
            ? leadingButton(QStringLiteral("appBar.close"), QStringLiteral("✕"), area)
            : leadingButton(QStringLiteral("appBar.back"), QStringLiteral("‹"), area);
        const auto action = options.leadingAction;
        QObject::connect(button, &QPushButton::clicked, button, [page, action, fullscreenDialog] {
            if (!fullscreenDialog && action)
                action();
            else
                CustomPop::pop(page);
        });
        inner->addWidget(new VerticalMirrorView(button, area));
        inner->addStretch();
        delete area->layout();
        area->setLayout(inner);
        leading = area;
    }
    leading->setFixedWidth(options.leadingWidth);
    row->addWidget(leading);

    QWidget* title = options.titleChild;
    if (!title) {
        auto* label = new QLabel(options.title, bar);
        label->setObjectName(QStringLiteral("appBar.title"));
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(textStyle(theme.mainText(), FontSize::title3, 500));
        title = label;
    }
    row->addStretch();
    row->addWidget(title);
    row->addStretch();
    auto* actions = new QWidget(bar);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* action : options.actions)
        actionRow->addWidget(action);
    row->addWidget(actions);
    // As wide as the leading area, which keeps the title centred; what the
    // actions leave of that gives way to a title too long to be centred.
    row->addSpacerItem(new QSpacerItem(std::max(0, options.leadingWidth - actions->sizeHint().width()), 0,
        QSizePolicy::Preferred, QSizePolicy::Minimum));
    return bar;
}

double BaseUIUtils::onePixel(QWidget* view)
{
    const double ratio = view ? view->devicePixelRatioF() : 1.0;
    return ratio > 0 ? 1.0 / ratio : 1.0;
}

TitleTabBar* BaseUIUtils::UniTitleTabBar(const QStringList& titles, double fontSize, QWidget* parent)
{
    return new TitleTabBar(titles, fontSize, parent);
}

TitleTabBar::TitleTabBar(const QStringList& titles, double fontSize, QWidget* parent)
    : QWidget(parent)
    , fontSize_(fontSize)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* strip = new QWidget(scroll);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    for (int i = 0; i < titles.size(); ++i) {
        auto* tab
            = new CellGestureDetector(new FixedMiddleText(titles.at(i)), [this, i] { setCurrentIndex(i); }, strip);
        tab->setObjectName(QStringLiteral("tabBar.tab%1").arg(i));
        tabs_.append(tab);
        row->addWidget(tab);
    }
    row->addStretch();
    scroll->setWidget(strip);
    outer->addWidget(new GradientSide(scroll, 28, this));
    refresh();
}

void TitleTabBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= tabs_.size() || index == current_)
        return;
    current_ = index;
    refresh();
    if (onChanged)
        onChanged(index);
}

void TitleTabBar::refresh()
{
    const ThemeColorData& theme = CTheme::of(this);
    for (int i = 0; i < tabs_.size(); ++i) {
        const bool chosen = i == current_;
        // The chosen label: main text, weight 600, with the 4-wide accent underline; the others secondary, weight 500.
        tabs_[i]->setStyleSheet(QStringLiteral("QLabel { %1 border-bottom: 4px solid %2; }")
                .arg(textStyle(chosen ? theme.mainText() : theme.secondaryText(), int(fontSize_), chosen ? 600 : 500),
                    chosen ? css(theme.accent()) : QStringLiteral("transparent")));
    }
}

} // namespace kit
