#include "kyc/UboHomePage.h"

#include "kit/FinanceLook.h"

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

const QColor kWhite = Qt::white;
const QColor kFaintWhite { 255, 255, 255, 200 };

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
    const QColor faint(255, 255, 255, 46);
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
    card->setStyleSheet(
        QStringLiteral("QFrame#uboCard { background: white; border-radius: 16px; border: 1px solid #ECEFF1; }"));
    *column = new QVBoxLayout(card);
    (*column)->setContentsMargins(16, 16, 16, 16);
    (*column)->setSpacing(12);
    return card;
}

QWidget* line(QWidget* parent)
{
    auto* l = new finance::GradientBox({ QColor(0xEE, 0xEE, 0xEE) }, 0, parent);
    l->setFixedHeight(1);
    return l;
}

QWidget* sectionHeading(const QString& title, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new finance::GradientBox({ QColor(0x21, 0x21, 0x21) }, 2, row);
    bar->setFixedSize(4, 16);
    layout->addWidget(bar);
    layout->addWidget(text(title, QColor(0x21, 0x21, 0x21), 16, 700, row));
    layout->addStretch(1);
    return row;
}

QWidget* emptyState(const QString& t, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 24, 0, 24);
    auto* icon = text(QStringLiteral("▭"), QColor(0xBD, 0xBD, 0xBD), 40, 400, box);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* label = text(t, QColor(0x9E, 0x9E, 0x9E), 14, 400, box);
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
    setStyleSheet(QStringLiteral("#UboHomePage { background: #F5F5F5; }"));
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
    track->setStyleSheet(QStringLiteral("#ubo\\.track { background: rgba(255,255,255,60); border-radius: 16px; }"));
    auto* row = new QHBoxLayout(track);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    for (const QString& name : { QStringLiteral("VESK"), QStringLiteral("ESOP") }) {
        auto* segment = new QPushButton(name, track);
        segment->setObjectName(QStringLiteral("ubo.%1.switch%2").arg(tab, name));
        segment->setFixedSize(70, 28);
        const bool current = name.toLower() == tab;
        segment->setStyleSheet(current
                ? QStringLiteral("QPushButton { background: white; color: #2979FF; font-weight: 700; border: none; "
                                 "border-radius: 14px; }")
                : QStringLiteral("QPushButton { background: transparent; color: white; border: none; }"));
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
    content->setStyleSheet(QStringLiteral("#ubo\\.vesk { background: #F5F5F5; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 80);
    column->setSpacing(0);

    auto* header = new finance::GradientBox({ QColor(0x15, 0x65, 0xC0), QColor(0x1E, 0x88, 0xE5) }, 0, content);
    auto* head = new QVBoxLayout(header);
    head->setContentsMargins(20, 16, 20, 56);
    head->addWidget(tabSwitch(QStringLiteral("vesk"), header), 0, Qt::AlignHCenter);
    head->addSpacing(16);
    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(text(QStringLiteral("VESK"), kWhite, 30, 800, header));
    titles->addWidget(text(QStringLiteral("云算力挖矿"), kFaintWhite, 14, 400, header));
    titleRow->addLayout(titles, 1);
    titleRow->addWidget(hardwareMark(header), 0, Qt::AlignRight | Qt::AlignVCenter);
    head->addLayout(titleRow);
    column->addWidget(header);

    QVBoxLayout* card = nullptr;
    QWidget* price = whiteCard(content, &card);
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(finance::tintedBox(text(QStringLiteral("◎"), QColor(0x15, 0x65, 0xC0), 20, 700, nullptr),
        QColor(0xE3, 0xF2, 0xFD), 44, 12, price));
    auto* priceTexts = new QVBoxLayout;
    priceTexts->addWidget(text(QStringLiteral("当前VESK价格"), QColor(0x75, 0x75, 0x75), 13, 400, price));
    auto* figures = new QHBoxLayout;
    auto* value = text(QStringLiteral("0.00"), QColor(0x21, 0x21, 0x21), 24, 800, price);
    value->setObjectName(QStringLiteral("ubo.vesk.price"));
    figures->addWidget(value);
    figures->addWidget(text(QStringLiteral("U"), QColor(0x21, 0x21, 0x21), 14, 600, price));
    figures->addWidget(text(QStringLiteral("+0.00 (0.00%)"), QColor(0x9E, 0x9E, 0x9E), 12, 400, price));
    figures->addStretch(1);
    priceTexts->addLayout(figures);
    priceRow->addLayout(priceTexts, 1);
    card->addLayout(priceRow);
    card->addWidget(line(price));
    auto* twoColumns = new QHBoxLayout;
    const QColor grey(0x75, 0x75, 0x75);
    const QColor dark(0x21, 0x21, 0x21);
    twoColumns->addWidget(
        valuePair(QStringLiteral("当前总算力"), QStringLiteral("0.00 G"), Qt::AlignLeft, grey, dark, 16, price));
    twoColumns->addWidget(
        valuePair(QStringLiteral("今日产出"), QStringLiteral("0.00 VESK"), Qt::AlignLeft, grey, dark, 16, price));
    card->addLayout(twoColumns);
    card->addWidget(line(price));
    auto* progressRow = new QHBoxLayout;
    auto* progress = new QProgressBar(price);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    progress->setStyleSheet(QStringLiteral("QProgressBar { background: #E3F2FD; border: none; border-radius: 3px; } "
                                           "QProgressBar::chunk { background: #1E88E5; }"));
    progressRow->addWidget(progress, 1);
    progressRow->addWidget(text(QStringLiteral("0.00%"), grey, 12, 400, price));
    card->addLayout(progressRow);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(text(QStringLiteral("累计产出"), grey, 13, 400, price));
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
    ordersColumn->addWidget(sectionHeading(QStringLiteral("我的云算力订单"), orders));
    ordersColumn->addWidget(emptyState(QStringLiteral("暂无订单"), orders));
    column->addWidget(orders);
    column->addStretch(1);
    return scrolling(content, this);
}

QWidget* UboHomePage::esopTab()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ubo.esop"));
    content->setStyleSheet(QStringLiteral("#ubo\\.esop { background: #F5F5F5; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 80);
    column->setSpacing(16);

    auto* header = new finance::GradientBox({ QColor(0x15, 0x65, 0xC0), QColor(0x19, 0x76, 0xD2) }, 0, content);
    auto* head = new QVBoxLayout(header);
    head->setContentsMargins(20, 16, 20, 20);
    head->setSpacing(14);
    head->addWidget(tabSwitch(QStringLiteral("esop"), header), 0, Qt::AlignHCenter);
    head->addWidget(valuePair(
        QStringLiteral("资产估值(U)"), QStringLiteral("0.00"), Qt::AlignLeft, kFaintWhite, kWhite, 34, header));
    auto* halves = new QHBoxLayout;
    halves->addWidget(valuePair(QStringLiteral("资产估值(U)"), QStringLiteral("0.00"), Qt::AlignLeft, kFaintWhite,
                          kWhite, 18, header),
        1);
    auto* divider = new finance::GradientBox({ QColor(255, 255, 255, 90) }, 0, header);
    divider->setFixedSize(1, 36);
    halves->addWidget(divider);
    halves->addWidget(valuePair(QStringLiteral("资产估值(U)"), QStringLiteral("0.00"), Qt::AlignRight, kFaintWhite,
                          kWhite, 18, header),
        1);
    head->addLayout(halves);
    auto* grid = new QGridLayout;
    const QStringList labels { QStringLiteral("CAP"), QStringLiteral("RSU"), QStringLiteral("股票"),
        QStringLiteral("OPTION"), QStringLiteral("CB"), QStringLiteral("现金") };
    for (int i = 0; i < labels.size(); ++i)
        grid->addWidget(valuePair(labels.at(i), QStringLiteral("0.00"), Qt::AlignLeft, kFaintWhite, kWhite, 15, header),
            i / 3, i % 3);
    head->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    int i = 0;
    for (const QString& name :
        { QStringLiteral("签约"), QStringLiteral("核销"), QStringLiteral("划拨股票"), QStringLiteral("权益额度") }) {
        auto* b = new QPushButton(name, header);
        b->setObjectName(QStringLiteral("ubo.esop.action%1").arg(i++));
        b->setFixedHeight(32);
        b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: 1px solid "
                                        "rgba(255,255,255,160); border-radius: 8px; font-size: 12px; }"));
        buttons->addWidget(b, 1);
    }
    head->addLayout(buttons);
    column->addWidget(header);

    auto* plans = new QWidget(content);
    auto* plansColumn = new QVBoxLayout(plans);
    plansColumn->setContentsMargins(16, 0, 16, 0);
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(sectionHeading(QStringLiteral("我的计划"), plans), 1);
    auto* history = text(QStringLiteral("历史记录"), QColor(0x29, 0x79, 0xFF), 13, 500, plans);
    history->setObjectName(QStringLiteral("ubo.esop.history"));
    headingRow->addWidget(history);
    plansColumn->addLayout(headingRow);
    auto* filters = new QHBoxLayout;
    filters->setSpacing(20);
    bool first = true;
    for (const QString& name :
        { QStringLiteral("全部"), QStringLiteral("待生效"), QStringLiteral("生效中"), QStringLiteral("已结束") }) {
        filters->addWidget(
            text(name, first ? QColor(0x21, 0x21, 0x21) : QColor(0x9E, 0x9E, 0x9E), 14, first ? 700 : 400, plans));
        first = false;
    }
    filters->addStretch(1);
    plansColumn->addLayout(filters);
    auto* amber = new finance::GradientBox({ QColor(0xFF, 0xAB, 0x00) }, 1, plans);
    amber->setFixedSize(20, 3);
    plansColumn->addWidget(amber);
    plansColumn->addWidget(emptyState(QStringLiteral("暂无计划"), plans));
    column->addWidget(plans);
    column->addStretch(1);
    return scrolling(content, this);
}

} // namespace kyc
