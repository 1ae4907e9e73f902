#include "mine/CustomerServicePage.h"

#include "kit/CustomPop.h"
#include "kit/Toast.h"
#include "mine/MineCalls.h"
#include "mine/MineLook.h"
#include "mine/MineText.h"
#include "shell/Navigator.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace mine {
namespace {

const QColor kPage(0xFF, 0xF7, 0xF4);
const QColor kInk(0x22, 0x22, 0x33);
const QColor kBlue(0x2F, 0x6B, 0xFF);
const QColor kAmber(0xF5, 0xA6, 0x23);

QLabel* label(const QString& name, int size, QColor colour, bool bold = false)
{
    return mineLabel(name, {}, size, colour, bold, Qt::AlignLeft | Qt::AlignVCenter, true);
}

QWidget* cardBox(const QString& name, int radius)
{
    return roundedBox(name, QStringLiteral("rgba(255,255,255,230)"), radius);
}

// _SoftSection: a short accent bar above a title and a body text.
QWidget* softSection(const QString& name, QColor accent, QLabel** title, QLabel** body)
{
    QWidget* box = cardBox(name, 18);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    auto* bar = new QWidget;
    bar->setFixedSize(28, 4);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(accent.name()));
    column->addWidget(bar);
    *title = label(name + QStringLiteral(".title"), 16, kInk, true);
    *body = label(name + QStringLiteral(".body"), 13, QColor(0x66, 0x66, 0x77));
    column->addWidget(*title);
    column->addWidget(*body);
    return box;
}

} // namespace

CustomerServicePage::CustomerServicePage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
{
    setObjectName(QStringLiteral("CustomerServicePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(20, 12, 20, 24);
    list->setSpacing(0);

    // _TopSoftButton: closes the page when the navigator can.
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("service.back"));
    back->setText(QStringLiteral("‹"));
    back->setFixedSize(42, 42);
    back->setStyleSheet(
        QStringLiteral("background: white; border: none; border-radius: 12px; font-size: 26px; color: #222233;"));
    connect(back, &QToolButton::clicked, this, [this] {
        shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
        if (navigator && navigator->canPop() && navigator->top() == this)
            navigator->pop();
    });
    list->addWidget(back, 0, Qt::AlignLeft);
    list->addSpacing(18);

    // _HeroPanel
    QWidget* hero = cardBox(QStringLiteral("service.hero"), 24);
    auto* heroColumn = new QVBoxLayout(hero);
    heroColumn->setContentsMargins(22, 22, 22, 24);
    heroColumn->setSpacing(10);
    tag_ = label(QStringLiteral("service.tag"), 12, kBlue, true);
    tag_->setStyleSheet(QStringLiteral("background: rgba(47,107,255,30); border-radius: 10px; padding: 3px 10px;"));
    tag_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    heroColumn->addWidget(tag_, 0, Qt::AlignLeft);
    title_ = label(QStringLiteral("service.title"), 28, kInk, true);
    heroBody_ = label(QStringLiteral("service.heroBody"), 14, QColor(0x55, 0x55, 0x66));
    heroColumn->addWidget(title_);
    heroColumn->addWidget(heroBody_);
    list->addWidget(hero);
    list->addSpacing(14);
    list->addWidget(softSection(QStringLiteral("service.first"), kAmber, &firstTitle_, &firstBody_));
    list->addSpacing(12);
    list->addWidget(softSection(QStringLiteral("service.second"), kBlue, &secondTitle_, &secondBody_));
    list->addSpacing(18);
    button_ = new QPushButton;
    button_->setObjectName(QStringLiteral("service.open"));
    button_->setFixedHeight(56);
    button_->setStyleSheet(
        QStringLiteral("background: transparent; border: 1.5px solid %1; border-radius: 16px; color: %1; "
                       "font-size: 16px; font-weight: bold;")
            .arg(kBlue.name()));
    connect(button_, &QPushButton::clicked, this, [this] { openZendeskSupport(); });
    list->addWidget(button_);
    list->addStretch();
    scroll->setWidget(content);
    retranslate();

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) { didChangeAppLifecycleState(state); });
    MineFullscreen::enter(engine_);
}

QString CustomerServicePage::t(const char* key) const
{
    return mineText(this, QLatin1String(key));
}

void CustomerServicePage::retranslate()
{
    tag_->setText(t("service.tag"));
    title_->setText(t("service.title"));
    heroBody_->setText(t("service.heroBody"));
    firstTitle_->setText(t("service.firstTitle"));
    firstBody_->setText(t("service.firstBody"));
    secondTitle_->setText(t("service.secondTitle"));
    secondBody_->setText(t("service.secondBody"));
    button_->setText(t("service.button"));
}

void CustomerServicePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CustomerServicePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient page(0, 0, 0, height());
    page.setColorAt(0, QColor(0xFF, 0xEE, 0xF2));
    page.setColorAt(1, kPage);
    painter.fillRect(rect(), page);
    QRadialGradient pink(QPointF(width(), 0), width() * 0.7);
    pink.setColorAt(0, QColor(255, 170, 200, 90));
    pink.setColorAt(1, QColor(255, 170, 200, 0));
    painter.fillRect(rect(), pink);
    QRadialGradient amber(QPointF(0, height()), width() * 0.8);
    amber.setColorAt(0, QColor(255, 200, 120, 80));
    amber.setColorAt(1, QColor(255, 200, 120, 0));
    painter.fillRect(rect(), amber);
}

void CustomerServicePage::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        MineFullscreen::enter(engine_);
}

QCoro::Task<void> CustomerServicePage::openZendeskSupport()
{
    QPointer<CustomerServicePage> self(this);
    // The page may close while the host answers; the second call goes out all the same.
    const shell::EngineRef engine = engine_;
    veneer::MethodResponse reply = co_await callMine(engine, QStringLiteral("enterFullscreen"));
    if (reply.isSuccess()) {
        reply = co_await callMine(engine, QStringLiteral("openZendeskSupportWeb"));
    }
    if (!reply.isSuccess() && self)
        kit::showToast(self, self->t("service.failure"), kit::ToastKind::error);
}

} // namespace mine
