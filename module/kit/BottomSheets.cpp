#include "BottomSheets.h"

#include "CustomPop.h"
#include "KitWidgets.h"
#include "Localization.h"
#include "SubmitButton.h"
#include "ThemeColorData.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "veneer/EngineContext.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <atomic>
#include <coroutine>

namespace kit {
namespace {

// The close cross, drawn when the close picture is not in the build.
class CloseCross : public QWidget {
public:
    CloseCross(int size, QColor color)
        : color_(color)
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color_, 1.8, Qt::SolidLine, Qt::RoundCap));
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    }

private:
    QColor color_;
};

// A full-size layer over the navigator: a dimmed backdrop that closes the
// overlay without a value when tapped, and the content placed on it.
class Overlay : public QWidget {
public:
    Overlay(QWidget* content, bool atBottom, int inset, bool barrierDismissible = true)
        : content_(content)
        , atBottom_(atBottom)
        , inset_(inset)
        , barrierDismissible_(barrierDismissible)
    {
        setObjectName(QStringLiteral("sheet.overlay"));
        content->setParent(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeColorData::backdrop());
    }
    void resizeEvent(QResizeEvent*) override { place(); }
    // A content that grows or shrinks while shown (a row that comes or goes)
    // asks for another size: it gets it.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            place();
        return QWidget::event(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (barrierDismissible_ && !content_->geometry().contains(event->position().toPoint()))
            CustomPop::pop(content_);
    }

private:
    void place()
    {
        const int w = atBottom_ ? width() - 2 * inset_ : std::min(width() - 60, 320);
        // Wrapped texts are as tall as they are at the width they get, not at the hint's guess.
        const int wanted = content_->hasHeightForWidth() ? content_->heightForWidth(w) : -1;
        const int h = content_->minimumHeight() > 0
            ? content_->minimumHeight()
            : std::min(wanted > 0 ? wanted : content_->sizeHint().height(), height());
        if (atBottom_)
            content_->setGeometry(inset_, height() - h - inset_, w, h);
        else
            content_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    }

    QWidget* content_;
    bool atBottom_;
    int inset_;
    bool barrierDismissible_;
};

// Resumes with the value the overlay closed with; the navigator closes it
// with "dismissed" when the navigator itself goes.
struct OverlayAwaiter {
    OverlayAwaiter(shell::Navigator* n, QWidget* o)
        : navigator(n)
        , overlay(o)
    {
    }
    QPointer<shell::Navigator> navigator;
    QWidget* overlay;
    QVariant result;
    bool await_ready() const noexcept { return !navigator; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        navigator->present(overlay, [this, handle](const QVariant& value) {
            result = value;
            handle.resume();
        });
    }
    QVariant await_resume()
    {
        if (!navigator && overlay && !overlay->parentWidget())
            delete overlay; // never presented
        return std::move(result);
    }
};

QCoro::Task<QVariant> presentOnRoot(QWidget* context, QWidget* content, bool atBottom, int inset)
{
    return presentOverlay(CustomPop::rootNavigator(context), content, atBottom, inset);
}

DecoratedBox* whiteBox(QWidget* parent, int radius)
{
    auto* box = new DecoratedBox(parent);
    box->setDecoration(BoxDecoration { CTheme::of(parent).white(), std::nullopt, 0, double(radius) });
    return box;
}

} // namespace

QCoro::Task<QVariant> presentOverlay(
    shell::Navigator* navigator, QWidget* content, bool atBottom, int inset, bool barrierDismissible)
{
    if (!navigator) {
        delete content;
        co_return QVariant();
    }
    OverlayAwaiter awaiter(navigator, new Overlay(content, atBottom, inset, barrierDismissible));
    co_return co_await awaiter;
}

ScreenMetrics& ScreenMetrics::current()
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        return engine->singleton<ScreenMetrics>("kit.screenMetrics");
    // Outside every engine there is nothing to record: callers read the defaults.
    static ScreenMetrics outsideEngines;
    outsideEngines = ScreenMetrics {};
    return outsideEngines;
}

ScreenMetrics ScreenMetrics::of(const QWidget* context)
{
    if (veneer::EngineContext* engine = shell::EngineRef::of(context).get())
        return engine->singleton<ScreenMetrics>("kit.screenMetrics");
    return {};
}

namespace {

std::atomic<QString (*)(const QString&)> walletTranslation { nullptr };

} // namespace

QString walletI18n(const QString& text)
{
    QString (*translate)(const QString&) = walletTranslation.load();
    return translate ? translate(text) : text;
}

void setWalletI18n(QString (*translate)(const QString& text))
{
    walletTranslation.store(translate);
}

int BottomSelectWidget::sheetHeight(int itemCount, const ScreenMetrics& metrics)
{
    const int rows = itemCount > 0 ? 60 * itemCount : 200;
    return std::min(136 + rows, metrics.screenHeight - metrics.topInset - 64);
}

BottomSelectWidget::BottomSelectWidget(QList<QWidget*> items, const QString& title, int selectedIndex,
    const ScreenMetrics& metrics, QWidget* parent, const QString& cancelText)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bottomSelect"));
    const ThemeColorData& theme = CTheme::of(parent);
    const int height = sheetHeight(int(items.size()), metrics);
    setMinimumHeight(height);
    setMaximumHeight(height);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* box = whiteBox(this, Radius::sheet);
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(15, 14, 15, 15);
    auto* titleRow = bottomTitleWithClose(box, title);
    titleRow->setFixedHeight(44);
    column->addWidget(titleRow);
    if (items.isEmpty()) {
        column->addWidget(
            new UnusualStatusView(localization().i18n(QStringLiteral("暂无数据")), std::nullopt, {}, box), 1);
    } else {
        auto* scroll = new QScrollArea(box);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false); // the sheet's white shows through
        auto* list = new QWidget(scroll);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(15);
        for (int i = 0; i < items.size(); ++i) {
            const bool chosen = isChosen(i, selectedIndex);
            auto* row = new DecoratedBox(list);
            row->setObjectName(QStringLiteral("bottomSelect.row%1").arg(i));
            row->setFixedHeight(45);
            row->setDecoration(DecorationFactory::borderDecoration(std::nullopt, 1.5, theme.lighterGrey(), chosen));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(12, 0, 12, 0);
            line->addWidget(items.at(i), 1);
            auto* check = new SvgImage(
                QStringLiteral("assets/img/checked5.webp"), QStringLiteral("nimbo_wallet"), 18, 18, std::nullopt, row);
            check->setObjectName(QStringLiteral("bottomSelect.check%1").arg(i));
            check->setVisible(chosen);
            line->addWidget(check);
            rows->addWidget(row);
        }
        rows->addStretch();
        scroll->setWidget(list);
        list->setAutoFillBackground(false);
        column->addWidget(scroll, 1);
    }
    auto* cancel = whiteSubmitButton([this] { CustomPop::pop(this); },
        cancelText.isEmpty() ? localization().i18n(QStringLiteral("取消")) : cancelText, std::nullopt, std::nullopt,
        std::nullopt, box);
    cancel->setObjectName(QStringLiteral("bottomSelect.cancel"));
    column->addWidget(cancel);
}

QCoro::Task<QVariant> showBottomSelectWidget(
    QWidget* context, QList<QWidget*> items, int selectedIndex, QString title, QString cancelText)
{
    return presentOnRoot(context,
        new BottomSelectWidget(items, title, selectedIndex, ScreenMetrics::of(context), nullptr, cancelText), true, 7);
}

QCoro::Task<QVariant> showSelvaneStyleBottomDialog(QWidget* context, QWidget* body, QString title)
{
    const ThemeColorData& theme = CTheme::of(context);
    auto* sheet = whiteBox(nullptr, Radius::sheet);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(15, 15, 15, 30);
    column->addWidget(
        bottomTitleWithClose(sheet, localization().i18n(title), textStyle(theme.mainText(), FontSize::callout, 600)));
    column->addSpacing(10);
    auto* scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    const ScreenMetrics metrics = ScreenMetrics::of(context);
    sheet->setMaximumHeight(int(0.9 * metrics.screenHeight) - metrics.bottomInset);
    sheet->setMinimumHeight(std::min(sheet->sizeHint().height() + body->sizeHint().height(), sheet->maximumHeight()));
    return presentOnRoot(context, sheet, true, 0);
}

QWidget* bottomTitleWithClose(QWidget* context, const QString& title, const QString& style)
{
    const ThemeColorData& theme = CTheme::of(context);
    auto* row = new QWidget(context);
    row->setMinimumHeight(32);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(32, 0, 0, 0);
    auto* label = new QLabel(title, row);
    label->setObjectName(QStringLiteral("sheet.title"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // A title longer in some languages than the row wraps onto a second line.
    label->setWordWrap(true);
    label->setStyleSheet(style.isEmpty() ? textStyle(theme.mainText(), FontSize::callout, 600) : style);
    layout->addWidget(label, 1);
    const QString closePicture = QStringLiteral("assets/img/app_close.webp");
    QWidget* image = QFile::exists(SvgImage::assetFile(closePicture, QStringLiteral("nimbo_wallet")))
        ? static_cast<QWidget*>(new SvgImage(closePicture, QStringLiteral("nimbo_wallet"), 16, 16, theme.mainText()))
        : static_cast<QWidget*>(new CloseCross(16, theme.mainText()));
    auto* close = new HomeButton(image, [row] { CustomPop::pop(row); }, 32, 32, 8, row);
    close->setObjectName(QStringLiteral("sheet.close"));
    close->setDecoration(DecorationFactory::fillBorderDecorationForNav());
    layout->addWidget(close);
    return row;
}

SubmitButton* setBottomButton(const QString& title, std::function<void()> onTap, QWidget* parent)
{
    const ThemeColorData& theme = CTheme::of(parent);
    return new SubmitButton({ title, FontSize::title3, 50, std::move(onTap), theme.white(), theme.mainText(),
                                Radius::control, false, Qt::transparent },
        parent);
}

QCoro::Task<QVariant> DialogFactory::showSimpleTitleAlert(QWidget* context)
{
    const ThemeColorData& theme = CTheme::of(context);
    auto* dialog = whiteBox(nullptr, Radius::box);
    dialog->setObjectName(QStringLiteral("alert"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 24, 20, 20);
    auto* question = new QLabel(walletI18n(QStringLiteral("是否确定删除网络?")), dialog);
    question->setTextFormat(Qt::PlainText);
    question->setAlignment(Qt::AlignCenter);
    question->setStyleSheet(textStyle(theme.mainText(), FontSize::headline, 400));
    column->addWidget(question);
    column->addSpacing(20);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    QPointer<QWidget> self(dialog);
    auto* cancel = whiteSubmitButton(
        [self] {
            if (self)
                CustomPop::pop(self, false);
        },
        walletI18n(QStringLiteral("取消")), theme.white(), 40, 16, dialog);
    cancel->setObjectName(QStringLiteral("alert.cancel"));
    auto* confirm = primarySubmitButton(
        [self] {
            if (self)
                CustomPop::pop(self, true);
        },
        walletI18n(QStringLiteral("确认")), dialog);
    confirm->setObjectName(QStringLiteral("alert.confirm"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
    dialog->setMinimumHeight(130);
    return presentOnRoot(context, dialog, false, 0);
}

} // namespace kit
