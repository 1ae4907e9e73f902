#include "BottomSheets.h"

#include "CustomPop.h"
#include "KitWidgets.h"
#include "Localization.h"
#include "SubmitButton.h"
#include "ThemeColorData.h"

#include "shell/Navigator.h"
#include "veneer/EngineContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <coroutine>

namespace kit {
namespace {

// A full-size layer over the navigator: a dimmed backdrop that closes the
// overlay without a value when tapped, and the content placed on it.
class Overlay : public QWidget {
public:
    Overlay(QWidget* content, bool atBottom, int inset)
        : content_(content)
        , atBottom_(atBottom)
        , inset_(inset)
    {
        setObjectName(QStringLiteral("overlay"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#overlay { background: rgba(0,0,0,90); }"));
        content->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const QSize hint = content_->sizeHint();
        const int h = content_->minimumHeight() > 0 ? content_->minimumHeight() : hint.height();
        if (atBottom_) {
            content_->setGeometry(inset_, height() - h - inset_, width() - 2 * inset_, h);
        } else {
            const int w = std::min(width() - 60, 320);
            content_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!content_->geometry().contains(event->position().toPoint()))
            CustomPop::pop(content_);
    }

private:
    QWidget* content_;
    bool atBottom_;
    int inset_;
};

struct OverlayAwaiter {
    OverlayAwaiter(shell::Navigator* n, QWidget* o)
        : navigator(n)
        , overlay(o)
    {
    }
    shell::Navigator* navigator;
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
    QVariant await_resume() { return std::move(result); }
};

QCoro::Task<QVariant> presentOnRoot(QWidget* content, bool atBottom, int inset)
{
    return presentOverlay(CustomPop::rootNavigator(), content, atBottom, inset);
}

QWidget* whiteBox(QWidget* parent, int radius)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("sheetBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#sheetBox { background: white; border-radius: %1px; }").arg(radius));
    return box;
}

} // namespace

QCoro::Task<QVariant> presentOverlay(shell::Navigator* navigator, QWidget* content, bool atBottom, int inset)
{
    if (!navigator) {
        delete content;
        co_return QVariant();
    }
    OverlayAwaiter awaiter(navigator, new Overlay(content, atBottom, inset));
    co_return co_await awaiter;
}

ScreenMetrics& ScreenMetrics::current()
{
    return veneer::EngineContext::current()->singleton<ScreenMetrics>("kit.screenMetrics");
}

QString walletI18n(const QString& text)
{
    return text;
}

int BottomSelectWidget::sheetHeight(int itemCount, const ScreenMetrics& metrics)
{
    const int rows = itemCount > 0 ? 60 * itemCount : 200;
    return std::min(136 + rows, metrics.screenHeight - metrics.topInset - 64);
}

BottomSelectWidget::BottomSelectWidget(QList<QWidget*> items, const QString& title, int selectedIndex, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bottomSelectWidget"));
    const int height = sheetHeight(int(items.size()), ScreenMetrics::current());
    setMinimumHeight(height);
    setMaximumHeight(height);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* box = whiteBox(this, 36);
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(15, 14, 15, 15);
    auto* titleRow = bottomTitleWithClose(box, title);
    titleRow->setFixedHeight(44);
    column->addWidget(titleRow);
    if (items.isEmpty()) {
        column->addWidget(new UnusualStatusView(localization().i18n(QStringLiteral("暂无数据")), std::nullopt, {}, box), 1);
    } else {
        auto* scroll = new QScrollArea(box);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* list = new QWidget(scroll);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(15);
        for (int i = 0; i < items.size(); ++i) {
            const bool chosen = isChosen(i, selectedIndex);
            auto* row = new QWidget(list);
            row->setObjectName(QStringLiteral("selectRow_%1").arg(i));
            row->setFixedHeight(45);
            row->setAttribute(Qt::WA_StyledBackground);
            row->setStyleSheet(QStringLiteral("#selectRow_%1 { background: #F9F9F9; border-radius: 12px; border: 1.5px solid %2; }")
                                   .arg(i)
                                   .arg(chosen ? QStringLiteral("#201F22") : QStringLiteral("rgba(45,44,46,26)")));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(12, 0, 12, 0);
            line->addWidget(items.at(i), 1);
            auto* check = new SvgImage(QStringLiteral("assets/img/checked5.webp"), QStringLiteral("nimbo_wallet"), 18, 18, std::nullopt, row);
            check->setObjectName(QStringLiteral("checkMark"));
            check->setVisible(chosen);
            line->addWidget(check);
            rows->addWidget(row);
        }
        rows->addStretch();
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
    }
    auto* cancel = whiteSubmitButton([this] { CustomPop::pop(this); }, localization().i18n(QStringLiteral("取消")), std::nullopt,
                                     std::nullopt, std::nullopt, box);
    cancel->setObjectName(QStringLiteral("sheetCancel"));
    column->addWidget(cancel);
}

QCoro::Task<QVariant> showBottomSelectWidget(QList<QWidget*> items, int selectedIndex, QString title)
{
    return presentOnRoot(new BottomSelectWidget(items, title, selectedIndex), true, 7);
}

QCoro::Task<QVariant> showSelvaneStyleBottomDialog(QWidget* body, QString title)
{
    auto* sheet = whiteBox(nullptr, 36);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(15, 15, 15, 30);
    column->addWidget(bottomTitleWithClose(sheet, localization().i18n(title),
                                           QStringLiteral("color: #201F22; font-size: 15px; font-weight: 600;")));
    column->addSpacing(10);
    auto* scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    const ScreenMetrics metrics = ScreenMetrics::current();
    sheet->setMaximumHeight(int(0.9 * metrics.screenHeight) - metrics.bottomInset);
    sheet->setMinimumHeight(std::min(sheet->sizeHint().height() + body->sizeHint().height(), sheet->maximumHeight()));
    return presentOnRoot(sheet, true, 0);
}

QWidget* bottomTitleWithClose(QWidget* context, const QString& title, const QString& style)
{
    auto* row = new QWidget(context);
    row->setFixedHeight(32);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(32, 0, 0, 0);
    auto* label = new QLabel(title, row);
    label->setObjectName(QStringLiteral("sheetTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style.isEmpty() ? QStringLiteral("color: #201F22; font-size: 15px; font-weight: 600;") : style);
    layout->addWidget(label, 1);
    auto* image = new SvgImage(QStringLiteral("assets/img/app_close.webp"), QStringLiteral("nimbo_wallet"), 16, 16,
                               QColor::fromRgba(0xFF201F22));
    auto* close = new HomeButton(image, [row] { CustomPop::pop(row); }, 32, 32, 8, row);
    close->setObjectName(QStringLiteral("sheetClose"));
    close->setStyleSheet(QStringLiteral("#sheetClose { %1 }").arg(DecorationFactory::fillBorderDecorationForNav().styleSheet()));
    layout->addWidget(close);
    return row;
}

SubmitButton* setBottomButton(const QString& title, std::function<void()> onTap, QWidget* parent)
{
    return new SubmitButton({ title, 18, 50, std::move(onTap), Qt::white, QColor::fromRgba(0xFF201F22), 14, false, Qt::transparent },
                            parent);
}

QCoro::Task<QVariant> DialogFactory::showSimpleTitleAlert()
{
    auto* dialog = whiteBox(nullptr, 12);
    dialog->setObjectName(QStringLiteral("simpleTitleAlert"));
    dialog->setStyleSheet(QStringLiteral("#simpleTitleAlert { background: white; border-radius: 12px; }"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 24, 20, 20);
    auto* question = new QLabel(walletI18n(QStringLiteral("是否确定删除网络?")), dialog);
    question->setAlignment(Qt::AlignCenter);
    question->setStyleSheet(QStringLiteral("color: #201F22; font-size: 16px; font-weight: 400;"));
    column->addWidget(question);
    column->addSpacing(20);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    QPointer<QWidget> self(dialog);
    auto* cancel = whiteSubmitButton([self] { if (self) CustomPop::pop(self, false); }, walletI18n(QStringLiteral("取消")),
                                     QColor(Qt::white), 40, 16, dialog);
    cancel->setObjectName(QStringLiteral("alertCancel"));
    auto* confirm = primarySubmitButton([self] { if (self) CustomPop::pop(self, true); }, walletI18n(QStringLiteral("确认")), dialog);
    confirm->setObjectName(QStringLiteral("alertConfirm"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
    dialog->setMinimumHeight(130);
    return presentOnRoot(dialog, false, 0);
}

} // namespace kit
