#include "IntroPage.h"

#include "kit/BaseUIUtils.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/ScreenParts.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A caption's runs: text and whether it is emphasised; "\n" breaks the line.
struct Run {
    const char* text;
    bool bold;
};

const QList<QList<Run>>& captions()
{
    static const QList<QList<Run>> all = {
        // text-check: allow (the wallet catalogue's source key)
        { { "欢迎来到", false }, { "WEB3", true }, { "世界", false }, { "\n", false }, { "创建你的第一个", false },
            // text-check: allow (the wallet catalogue's source key)
            { "WEB3", true }, { "钱包", false } },
        // text-check: allow (the wallet catalogue's source key)
        { { "发现", true }, { "优质代币项目", false } },
        // text-check: allow (the wallet catalogue's source key)
        { { "加密资产", true }, { "自己掌控", false } },
        // text-check: allow (the wallet catalogue's source key)
        { { "独家", true }, { "区块链网络支持", false } },
    };
    return all;
}

QString captionHtml(const QList<Run>& runs)
{
    QString html;
    for (const Run& run : runs) {
        const QString text = QString::fromUtf8(run.text);
        if (text == QLatin1String("\n"))
            html += QStringLiteral("<br>");
        else if (run.bold)
            html += QStringLiteral("<b>") + i18n(text).toHtmlEscaped() + QStringLiteral("</b>");
        else
            html += i18n(text).toHtmlEscaped();
    }
    return html;
}

// The ports answer for the root app whether or not this intro is still the
// one on screen (a new language draws it again while a route is open).
QCoro::Task<void> createThenHome(WalletScreenPorts ports)
{
    co_await ports.openRoute(QStringLiteral("/create"), RouteArguments());
    if (!ports.hasAccount())
        co_return;
    ports.savePreference(QStringLiteral("enterWeb3"), QStringLiteral("1"));
    ports.showHome();
}

QCoro::Task<void> importThenHome(WalletScreenPorts ports)
{
    co_await ports.openRoute(QStringLiteral("/import"), RouteArguments());
    if (!ports.hasAccount())
        co_return;
    co_await ports.openRoute(QStringLiteral("/wallet_create_success"), RouteArguments::of(QStringLiteral("import")));
    ports.showHome();
}

// The slide's picture when the build carries no illustration of its own: a
// drawing of what the slide says (a wallet, coins, a lock, a network) in the
// theme's accent, never an empty frame.
class IntroDrawing : public QWidget {
public:
    IntroDrawing(int index, QWidget* parent)
        : QWidget(parent)
        , index_(index)
    {
        setObjectName(QStringLiteral("intro.drawing") + QString::number(index));
        setMinimumSize(120, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = palette::accent;
        const qreal side = qMin(width(), height()) * 0.8;
        const QRectF box(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
        QColor halo = accent;
        halo.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(box);
        const qreal u = side / 10;
        const QPointF c = box.center();
        QPen pen(accent, qMax<qreal>(2, u * 0.45), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (index_) {
        case 0: { // a wallet
            const QRectF body(c.x() - 3 * u, c.y() - 2 * u, 6 * u, 4.4 * u);
            p.drawRoundedRect(body, u * 0.6, u * 0.6);
            p.drawLine(QPointF(body.left() + u * 0.4, body.top()), QPointF(body.right() - u, body.top() - 1.2 * u));
            p.drawRoundedRect(QRectF(body.right() - 2 * u, c.y() - 0.3 * u, 2 * u, 1.6 * u), u * 0.4, u * 0.4);
            p.setBrush(accent);
            p.drawEllipse(QPointF(body.right() - 1.1 * u, c.y() + 0.5 * u), u * 0.25, u * 0.25);
            break;
        }
        case 1: // a stack of coins
            for (int i = 2; i >= 0; --i) {
                const QRectF coin(c.x() - 2.6 * u, c.y() + (0.6 - 1.3 * i) * u, 5.2 * u, 2 * u);
                p.setBrush(palette::white);
                p.drawEllipse(coin);
            }
            break;
        case 2: { // a padlock
            const QRectF body(c.x() - 2.4 * u, c.y() - 0.6 * u, 4.8 * u, 3.6 * u);
            p.drawArc(QRectF(c.x() - 1.6 * u, c.y() - 3.6 * u, 3.2 * u, 5 * u), 0, 180 * 16);
            p.setBrush(palette::white);
            p.drawRoundedRect(body, u * 0.5, u * 0.5);
            p.setBrush(accent);
            p.drawEllipse(QPointF(c.x(), c.y() + 1.1 * u), u * 0.4, u * 0.4);
            break;
        }
        default: { // a network of chains
            const QPointF nodes[] = { c + QPointF(-2.6 * u, -1.8 * u), c + QPointF(2.6 * u, -1.8 * u),
                c + QPointF(-2.6 * u, 1.8 * u), c + QPointF(2.6 * u, 1.8 * u), c };
            for (int i = 0; i < 4; ++i)
                p.drawLine(nodes[i], nodes[4]);
            p.drawLine(nodes[0], nodes[1]);
            p.drawLine(nodes[2], nodes[3]);
            p.setBrush(palette::white);
            for (const QPointF& n : nodes)
                p.drawEllipse(n, u * 0.8, u * 0.8);
            break;
        }
        }
    }

private:
    int index_;
};

} // namespace

IntroPage::IntroPage(WalletScreenPorts ports, QWidget* parent)
    : QWidget(parent)
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("IntroPage"));
    locale_ = screenparts::pageLocale(this);
    screenparts::whitePage(this);
    if (ports_.savePreference)
        ports_.savePreference(QStringLiteral("enterWeb3"), QStringLiteral("0"));
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    column->addWidget(kit::BaseUIUtils::makeAppbar(this, kit::AppBarOptions()));

    slides_ = new QStackedWidget(this);
    slides_->setObjectName(QStringLiteral("intro.slides"));
    for (int i = 0; i < kSlides; ++i)
        slides_->addWidget(slide(i));
    column->addWidget(slides_, 1);
    column->addSpacing(30);

    auto* dots = new QHBoxLayout;
    dots->addStretch(1);
    for (int i = 0; i < kSlides; ++i) {
        QLabel* dot = screenparts::label(QString(), 8, theme.accent(), nullptr);
        dot->setFixedSize(8, 8);
        auto* tap = new kit::CellGestureDetector(dot, [this, i] { showSlide(i); }, this);
        tap->setObjectName(QStringLiteral("intro.dot") + QString::number(i));
        tap->setFixedSize(8, 8);
        dots_ << dot;
        dots->addWidget(tap);
    }
    dots->addStretch(1);
    column->addLayout(dots);
    column->addSpacing(50);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->setSpacing(15);
    buttons->addWidget(screenparts::primaryButton(
        i18n(QStringLiteral("创建钱包")), [this] { [[maybe_unused]] QCoro::Task<void> t = createThenHome(ports_); },
        this, QStringLiteral("intro.create")));
    kit::SubmitButton* import
        = kit::whiteSubmitButton([this] { [[maybe_unused]] QCoro::Task<void> t = importThenHome(ports_); },
            i18n(QStringLiteral("导入钱包")), std::nullopt, 40, std::nullopt, this);
    import->setObjectName(QStringLiteral("intro.import"));
    buttons->addWidget(import);
    column->addLayout(buttons);
    column->addSpacing(30);

    // The footer: the agreement and its two links, which open nothing with the wallet's configuration.
    QLabel* agreement = screenparts::label(i18n(QStringLiteral("继续使用，代表你已同意 Selvane")) + QLatin1Char(' '),
        11, theme.secondaryText(), this, QStringLiteral("intro.agreement"));
    const auto link = [&](const QString& text, const QString& name) {
        QLabel* shown = screenparts::label(i18n(text), 11, theme.accent(), nullptr);
        shown->setWordWrap(false);
        auto* tap = new kit::CellGestureDetector(shown, [this, name] { linksTapped_ << name; }, this);
        tap->setObjectName(name);
        tap->setCursor(Qt::PointingHandCursor);
        return tap;
    };
    // text-check: allow (the wallet catalogue's source key)
    QWidget* privacy = link(QStringLiteral("隐私政策"), QStringLiteral("intro.privacy"));
    QLabel* andWord
        = screenparts::label(i18n(QStringLiteral("和")), 11, theme.secondaryText(), this, QStringLiteral("intro.and"));
    andWord->setWordWrap(false);
    // text-check: allow (the wallet catalogue's source key)
    QWidget* terms = link(QStringLiteral("用户协议"), QStringLiteral("intro.terms"));
    // One line where the whole sentence fits the phone's width; otherwise the
    // agreement wraps at its words above a line of the two links, so that no
    // word is cut apart.
    agreement->ensurePolished();
    const int linksWidth = privacy->sizeHint().width() + andWord->sizeHint().width() + terms->sizeHint().width();
    const bool oneLine = agreement->fontMetrics().horizontalAdvance(agreement->text()) + linksWidth <= kFooterWidth;
    auto* links = new QHBoxLayout;
    links->setSpacing(0);
    links->addStretch(1);
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(kFooterMargin, 0, kFooterMargin, 0);
    footer->setSpacing(2);
    if (oneLine) {
        agreement->setWordWrap(false);
        links->addWidget(agreement);
    } else {
        agreement->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        footer->addWidget(agreement);
    }
    links->addWidget(privacy);
    links->addWidget(andWord);
    links->addWidget(terms);
    links->addStretch(1);
    footer->addLayout(links);
    column->addLayout(footer);
    // A drag across the slides turns the page, as the dots do.
    slides_->installEventFilter(this);
    showSlide(0);
}

QWidget* IntroPage::slide(int index)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("intro.slide") + QString::number(index));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(50, 20, 50, 0);
    // The illustration: the asset when the build has it, else a drawing of its own.
    const QString path = QStringLiteral(":/assets/img/ic_setup_") + QString::number(index) + QStringLiteral(".png");
    if (QFile::exists(path)) {
        auto* image = new QLabel(page);
        image->setPixmap(QPixmap(path));
        image->setScaledContents(true);
        column->addWidget(image, 1);
    } else {
        column->addWidget(new IntroDrawing(index, page), 1);
    }
    column->addSpacing(20);
    auto* caption = new QLabel(page);
    caption->setObjectName(QStringLiteral("intro.caption") + QString::number(index));
    // Rich text from escaped catalogue texts: only the emphasis tags are markup.
    caption->setTextFormat(Qt::RichText);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    caption->setStyleSheet(kit::textStyle(theme.mainText(), 14));
    caption->setText(captionHtml(captions()[index]));
    column->addWidget(caption);
    return page;
}

int IntroPage::currentSlide() const
{
    return slides_->currentIndex();
}

void IntroPage::showSlide(int index)
{
    slides_->setCurrentIndex(qBound(0, index, kSlides - 1));
    for (int i = 0; i < dots_.size(); ++i) {
        const QColor colour = i == slides_->currentIndex() ? palette::accent : palette::lightGrey;
        dots_[i]->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(colour.name()));
    }
}

bool IntroPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == slides_) {
        if (event->type() == QEvent::MouseButtonPress) {
            dragStartX_ = static_cast<QMouseEvent*>(event)->position().x();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && dragStartX_) {
            const qreal dx = static_cast<QMouseEvent*>(event)->position().x() - *dragStartX_;
            dragStartX_.reset();
            if (std::abs(dx) >= kSwipeDistance)
                showSlide(currentSlide() + (dx < 0 ? 1 : -1));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void IntroPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The home route builds the intro again in the new language.
    if (event->type() == QEvent::LanguageChange && ports_.showHome && screenparts::pageLocale(this) != locale_)
        QTimer::singleShot(0, this, [this] { ports_.showHome(); });
}
