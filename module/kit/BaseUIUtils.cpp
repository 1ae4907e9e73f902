#include "BaseUIUtils.h"

#include "CustomPop.h"
#include "KitWidgets.h"
#include "ThemeColorData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace kit {
namespace {

QPushButton* leadingButton(const QString& name, const QString& glyph, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFixedSize(40, 40);
    button->setStyleSheet(QStringLiteral("QPushButton { %1 color: #201F22; font-size: 18px; }")
                              .arg(DecorationFactory::fillBorderDecorationForNav().styleSheet()));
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
    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(50);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#appBar { background: %1; }").arg(options.backgroundColor.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    QWidget* leading = options.leading;
    if (!leading && !CustomPop::routeCanPop(page)) {
        leading = new QWidget(bar); // a first route: nothing to go back to
        leading->setObjectName(QStringLiteral("appBarLeading"));
    } else if (!leading) {
        auto* area = new LeadingArea(page, bar);
        area->setObjectName(QStringLiteral("appBarLeading"));
        auto* inner = new QHBoxLayout();
        inner->setContentsMargins(15, 0, 0, 10);
        QWidget* route = CustomPop::routeOf(page);
        const bool fullscreenDialog = route && route->property("fullscreenDialog").toBool();
        QPushButton* button = fullscreenDialog ? leadingButton(QStringLiteral("appBarClose"), QStringLiteral("✕"), area)
                                               : leadingButton(QStringLiteral("appBarBack"), QStringLiteral("‹"), area);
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
        label->setObjectName(QStringLiteral("appBarTitle"));
        label->setStyleSheet(QStringLiteral("color: #201F22; font-size: 18px; font-weight: 500;"));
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
    actions->setMinimumWidth(options.leadingWidth); // keeps the title centred
    row->addWidget(actions);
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
        auto* tab = new CellGestureDetector(new FixedMiddleText(titles.at(i)), [this, i] { setCurrentIndex(i); }, strip);
        tab->setObjectName(QStringLiteral("tab_%1").arg(i));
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
    for (int i = 0; i < tabs_.size(); ++i) {
        const bool chosen = i == current_;
        // The chosen label: main text, weight 600, with the 4-wide accent underline; the others secondary, weight 500.
        tabs_[i]->setStyleSheet(QStringLiteral("QLabel { font-size: %1px; font-weight: %2; color: %3; border-bottom: %4; }")
                                    .arg(fontSize_)
                                    .arg(chosen ? 600 : 500)
                                    .arg(chosen ? QStringLiteral("#201F22") : QStringLiteral("rgba(32,31,34,128)"))
                                    .arg(chosen ? QStringLiteral("4px solid #0978FE") : QStringLiteral("4px solid transparent")));
    }
}

} // namespace kit
