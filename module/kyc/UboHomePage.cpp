#include "kyc/UboHomePage.h"

#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kyc {
namespace {

const QColor kWhite = palette::white;
const QColor kFaintWhite { palette::whiteAlpha78 };

QLabel* text(const QString& t, const QColor& c, int size, int weight, QWidget* parent)
{
    return finance::textLabel(t, c, size, weight, parent);
}

// The mining header's large faint hardware mark: a chip with its pins.
QLabel* hardwareMark(QWidget* parent)
{
    constexpr int kSide = 96;
    const qreal dpr = 2;
    QPixmap chip(QSize(kSide, kSide) * dpr);
    chip.setDevicePixelRatio(dpr);
    chip.fill(Qt::transparent);
    QPainter painter(&chip);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor faint(palette::whiteAlpha18);
    painter.setPen(QPen(faint, 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const qreal at = 30 + i * 12;
        painter.drawLine(QPointF(at, 6), QPointF(at, 18));
        painter.drawLine(QPointF(at, kSide - 18), QPointF(at, kSide - 6));
        painter.drawLine(QPointF(6, at), QPointF(18, at));
        painter.drawLine(QPointF(kSide - 18, at), QPointF(kSide - 6, at));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(faint);
    painter.drawRoundedRect(QRectF(20, 20, kSide - 40, kSide - 40), 8, 8);
    auto* mark = new QLabel(parent);
    mark->setPixmap(chip);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    return mark;
}

QWidget* whiteCard(QWidget* parent, QVBoxLayout** column)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("uboCard"));
    card->setStyleSheet(palette::sheet(
        QStringLiteral("QFrame#uboCard { background: @white; border-radius: 16px; border: 1px solid @coolGrey94; }")));
    *column = new QVBoxLayout(card);
    (*column)->setContentsMargins(16, 16, 16, 16);
    (*column)->setSpacing(12);
    return card;
}

QWidget* line(QWidget* parent)
{
    auto* l = new finance::GradientBox({ palette::grey93 }, 0, parent);
    l->setFixedHeight(1);
    return l;
}

QWidget* sectionHeading(const QString& title, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new finance::GradientBox({ palette::grey13 }, 2, row);
    bar->setFixedSize(4, 16);
    layout->addWidget(bar);
    layout->addWidget(text(title, palette::grey13, 16, 700, row));
    layout->addStretch(1);
    return row;
}

QWidget* emptyState(const QString& t, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 24, 0, 24);
    auto* icon = text(QStringLiteral("▭"), palette::grey74, 40, 400, box);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* label = text(t, palette::grey62, 14, 400, box);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    return box;
}

QWidget* valuePair(const QString& label, const QString& value, Qt::Alignment align, const QColor& labelColor,
    const QColor& valueColor, int valueSize, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* l = text(label, labelColor, 12, 400, box);
    auto* v = text(value, valueColor, valueSize, 700, box);
    l->setAlignment(align);
    v->setAlignment(align);
    column->addWidget(l);
    column->addWidget(v);
    return box;
}

QScrollArea* scrolling(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

UboHomePage::UboHomePage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("UboHomePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#UboHomePage { background: @lightGrey; }")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    stack_->addWidget(veskTab());
    stack_->addWidget(esopTab());
    layout->addWidget(stack_);
}

void UboHomePage::setShowVeskTab(bool vesk)
{
    showVeskTab_ = vesk;
    stack_->setCurrentIndex(vesk ? 0 : 1);
}

QWidget* UboHomePage::tabSwitch(const QString& tab, QWidget* parent)
{
    auto* track = new QWidget(parent);
    track->setObjectName(QStringLiteral("ubo.track"));
    track->setAttribute(Qt::WA_StyledBackground);
    track->setStyleSheet(
        palette::sheet(QStringLiteral("#ubo\\.track { background: @whiteAlpha24; border-radius: 16px; }")));
    auto* row = new QHBoxLayout(track);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    for (const QString& name : { QStringLiteral("VESK"), QStringLiteral("ESOP") }) {
        auto* segment = new QPushButton(name, track);
        segment->setObjectName(QStringLiteral("ubo.%1.switch%2").arg(tab, name));
        segment->setFixedSize(70, 28);
        const bool current = name.toLower() == tab;
        segment->setStyleSheet(current
                ? palette::sheet(QStringLiteral(
                      "QPushButton { background: @white; color: @blue58; font-weight: 700; border: none; "
                      "border-radius: 14px; }"))
                : palette::sheet(
                      QStringLiteral("QPushButton { background: transparent; color: @white; border: none; }")));
        if (!current) {
            const bool toVesk = name == QLatin1String("VESK");
            connect(segment, &QPushButton::clicked, this, [this, toVesk] { setShowVeskTab(toVesk); });
        }
        row->addWidget(segment);
    }
    return track;
}

QWidget* UboHomePage::veskTab()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ubo.vesk"));
    content->setStyleSheet(palette::sheet(QStringLiteral("#ubo\\.vesk { background: @lightGrey; }")));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 80);
    column->setSpacing(0);

    auto* header = new finance::GradientBox({ palette::blue42, palette::blue51 }, 0, content);
    auto* head = new QVBoxLayout(header);
    head->setContentsMargins(20, 16, 20, 56);
    head->addWidget(tabSwitch(QStringLiteral("vesk"), header), 0, Qt::AlignHCenter);
    head->addSpacing(16);
    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(text(QStringLiteral("VESK"), kWhite, 30, 800, header));
    titles->addWidget(text(shell::S().text(QStringLiteral("ubo.vesk.subtitle")), kFaintWhite, 14, 400, header));
    titleRow->addLayout(titles, 1);
    titleRow->addWidget(hardwareMark(header), 0, Qt::AlignRight | Qt::AlignVCenter);
    head->addLayout(titleRow);
    column->addWidget(header);

    QVBoxLayout* card = nullptr;
    QWidget* price = whiteCard(content, &card);
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(finance::tintedBox(
        text(QStringLiteral("◎"), palette::blue42, 20, 700, nullptr), palette::paleSkyBlue, 44, 12, price));
    auto* priceTexts = new QVBoxLayout;
    priceTexts->addWidget(text(shell::S().text(QStringLiteral("ubo.vesk.price")), palette::grey46, 13, 400, price));
    auto* figures = new QHBoxLayout;
    auto* value = text(QStringLiteral("0.00"), palette::grey13, 24, 800, price);
    value->setObjectName(QStringLiteral("ubo.vesk.price"));
    figures->addWidget(value);
    figures->addWidget(text(QStringLiteral("U"), palette::grey13, 14, 600, price));
    figures->addWidget(text(QStringLiteral("+0.00 (0.00%)"), palette::grey62, 12, 400, price));
    figures->addStretch(1);
    priceTexts->addLayout(figures);
    priceRow->addLayout(priceTexts, 1);
    card->addLayout(priceRow);
    card->addWidget(line(price));
    auto* twoColumns = new QHBoxLayout;
    const QColor grey(palette::grey46);
    const QColor dark(palette::grey13);
    twoColumns->addWidget(valuePair(shell::S().text(QStringLiteral("ubo.vesk.totalPower")), QStringLiteral("0.00 G"),
        Qt::AlignLeft, grey, dark, 16, price));
    twoColumns->addWidget(valuePair(shell::S().text(QStringLiteral("ubo.vesk.todayOutput")),
        QStringLiteral("0.00 VESK"), Qt::AlignLeft, grey, dark, 16, price));
    card->addLayout(twoColumns);
    card->addWidget(line(price));
    auto* progressRow = new QHBoxLayout;
    auto* progress = new QProgressBar(price);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    progress->setStyleSheet(
        palette::sheet(QStringLiteral("QProgressBar { background: @paleSkyBlue; border: none; border-radius: 3px; } "
                                      "QProgressBar::chunk { background: @blue51; }")));
    progressRow->addWidget(progress, 1);
    progressRow->addWidget(text(QStringLiteral("0.00%"), grey, 12, 400, price));
    card->addLayout(progressRow);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(text(shell::S().text(QStringLiteral("ubo.vesk.totalOutput")), grey, 13, 400, price));
    totalRow->addStretch(1);
    totalRow->addWidget(text(QStringLiteral("0.00 VESK"), dark, 14, 700, price));
    card->addLayout(totalRow);
    // The card overlaps the bottom of the header by 40 points.
    auto* cardHolder = new QWidget(content);
    auto* holder = new QVBoxLayout(cardHolder);
    holder->setContentsMargins(16, 0, 16, 0);
    holder->addWidget(price);
    column->addSpacing(-40);
    column->addWidget(cardHolder);
    column->addSpacing(-20 + 24);
    auto* orders = new QWidget(content);
    auto* ordersColumn = new QVBoxLayout(orders);
    ordersColumn->setContentsMargins(16, 0, 16, 0);
    ordersColumn->addWidget(sectionHeading(shell::S().text(QStringLiteral("ubo.vesk.orders")), orders));
    ordersColumn->addWidget(emptyState(shell::S().text(QStringLiteral("ubo.vesk.noOrders")), orders));
    column->addWidget(orders);
    column->addStretch(1);
    return scrolling(content, this);
}

QWidget* UboHomePage::esopTab()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ubo.esop"));
    content->setStyleSheet(palette::sheet(QStringLiteral("#ubo\\.esop { background: @lightGrey; }")));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 80);
    column->setSpacing(16);

    auto* header = new finance::GradientBox({ palette::blue42, palette::blue46 }, 0, content);
    auto* head = new QVBoxLayout(header);
    head->setContentsMargins(20, 16, 20, 20);
    head->setSpacing(14);
    head->addWidget(tabSwitch(QStringLiteral("esop"), header), 0, Qt::AlignHCenter);
    head->addWidget(valuePair(shell::S().text(QStringLiteral("ubo.esop.valuation")), QStringLiteral("0.00"),
        Qt::AlignLeft, kFaintWhite, kWhite, 34, header));
    auto* halves = new QHBoxLayout;
    halves->addWidget(valuePair(shell::S().text(QStringLiteral("ubo.esop.valuation")), QStringLiteral("0.00"),
                          Qt::AlignLeft, kFaintWhite, kWhite, 18, header),
        1);
    auto* divider = new finance::GradientBox({ palette::whiteAlpha35 }, 0, header);
    divider->setFixedSize(1, 36);
    halves->addWidget(divider);
    halves->addWidget(valuePair(shell::S().text(QStringLiteral("ubo.esop.valuation")), QStringLiteral("0.00"),
                          Qt::AlignRight, kFaintWhite, kWhite, 18, header),
        1);
    head->addLayout(halves);
    auto* grid = new QGridLayout;
    const QStringList labels { QStringLiteral("CAP"), QStringLiteral("RSU"),
        shell::S().text(QStringLiteral("ubo.esop.shares")), QStringLiteral("OPTION"), QStringLiteral("CB"),
        shell::S().text(QStringLiteral("ubo.esop.cash")) };
    for (int i = 0; i < labels.size(); ++i)
        grid->addWidget(valuePair(labels.at(i), QStringLiteral("0.00"), Qt::AlignLeft, kFaintWhite, kWhite, 15, header),
            i / 3, i % 3);
    head->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    int i = 0;
    for (const QString& name :
        { shell::S().text(QStringLiteral("ubo.esop.sign")), shell::S().text(QStringLiteral("ubo.esop.writeOff")),
            shell::S().text(QStringLiteral("ubo.esop.transferShares")),
            shell::S().text(QStringLiteral("ubo.esop.quota")) }) {
        auto* b = new QPushButton(name, header);
        b->setObjectName(QStringLiteral("ubo.esop.action%1").arg(i++));
        b->setFixedHeight(32);
        b->setStyleSheet(
            palette::sheet(QStringLiteral("QPushButton { color: @white; background: transparent; border: 1px solid "
                                          "@whiteAlpha63; border-radius: 8px; font-size: 12px; }")));
        buttons->addWidget(b, 1);
    }
    head->addLayout(buttons);
    column->addWidget(header);

    auto* plans = new QWidget(content);
    auto* plansColumn = new QVBoxLayout(plans);
    plansColumn->setContentsMargins(16, 0, 16, 0);
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(sectionHeading(shell::S().text(QStringLiteral("ubo.esop.plans")), plans), 1);
    auto* history = text(shell::S().text(QStringLiteral("ubo.esop.history")), palette::blue58, 13, 500, plans);
    history->setObjectName(QStringLiteral("ubo.esop.history"));
    headingRow->addWidget(history);
    plansColumn->addLayout(headingRow);
    auto* filters = new QHBoxLayout;
    filters->setSpacing(20);
    bool first = true;
    for (const QString& name : { shell::S().text(QStringLiteral("ubo.esop.filterAll")),
             shell::S().text(QStringLiteral("ubo.esop.filterPending")),
             shell::S().text(QStringLiteral("ubo.esop.filterActive")),
             shell::S().text(QStringLiteral("ubo.esop.filterEnded")) }) {
        filters->addWidget(text(name, first ? palette::grey13 : palette::grey62, 14, first ? 700 : 400, plans));
        first = false;
    }
    filters->addStretch(1);
    plansColumn->addLayout(filters);
    auto* amber = new finance::GradientBox({ palette::amber50 }, 1, plans);
    amber->setFixedSize(20, 3);
    plansColumn->addWidget(amber);
    plansColumn->addWidget(emptyState(shell::S().text(QStringLiteral("ubo.esop.noPlans")), plans));
    column->addWidget(plans);
    column->addStretch(1);
    return scrolling(content, this);
}

} // namespace kyc
