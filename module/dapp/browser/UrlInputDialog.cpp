#include "UrlInputDialog.h"

#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/BrowserAddress.h"
#include "dapp/browser/UrlHistory.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "shell/Detached.h"
#include "ui/DrawnRows.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/utils/SpUtil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace browser {

namespace {

constexpr int kRowHeight = 48;
constexpr int kRemoveWidth = 40;

// A history row: the history mark, the entry on one line, the remove box at the end.
class HistoryDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString rowText(const QModelIndex& index) const override { return index.data().toString(); }
    QList<Part> rowParts(const QRect& r, const QModelIndex&) const override
    {
        return { { QStringLiteral("remove"), QRect(r.right() - kRemoveWidth, r.top(), kRemoveWidth, r.height()) } };
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return { option.rect.width(), kRowHeight };
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        const QColor grey = kit::CTheme::defaultTheme().secondaryText();
        // The history mark: a small clock.
        const QRect mark(r.left() + 16, r.center().y() - 8, 16, 16);
        painter->setPen(QPen(grey, 1.5));
        painter->drawEllipse(mark);
        painter->drawLine(mark.center(), mark.center() + QPoint(0, -5));
        painter->drawLine(mark.center(), mark.center() + QPoint(4, 0));
        QFont font = option.font;
        font.setPixelSize(kit::FontSize::body);
        painter->setFont(font);
        painter->setPen(kit::CTheme::defaultTheme().mainText());
        const QRect text(mark.right() + 12, r.top(), r.width() - mark.right() - 12 - kRemoveWidth, r.height());
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        const QPoint c(r.right() - kRemoveWidth / 2, r.center().y());
        painter->setPen(QPen(grey, 1.5));
        painter->drawLine(c + QPoint(-4, -4), c + QPoint(4, 4));
        painter->drawLine(c + QPoint(-4, 4), c + QPoint(4, -4));
        painter->restore();
    }
};

// Tells a tap on a row's remove box from a tap elsewhere on the row.
class HistoryList : public QListView {
public:
    HistoryList(std::function<void(const QString&)> submit, std::function<void(const QString&)> remove, QWidget* parent)
        : QListView(parent)
        , submit_(std::move(submit))
        , remove_(std::move(remove))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        QListView::mouseReleaseEvent(event);
        if (!index.isValid())
            return;
        const QString entry = index.data().toString();
        if (at.x() > visualRect(index).right() - kRemoveWidth)
            remove_(entry);
        else
            submit_(entry);
    }

private:
    std::function<void(const QString&)> submit_;
    std::function<void(const QString&)> remove_;
};

// The wallet preferences of the dialog's engine; an engine that has ended
// has none (the current engine, if any, is another's).
QCoro::Task<SpUtil*> storeOf(shell::EngineRef engine)
{
    veneer::EngineContext* context = engine.get();
    if (!context)
        throw WalletCoreError(QStringLiteral("the URL dialog's engine has ended"));
    co_return co_await SpUtil::getInstance(context);
}

// The magnifier at the start of the field.
class SearchMark : public QWidget {
public:
    explicit SearchMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kit::CTheme::of(this).secondaryText(), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(QRectF(3, 3, 10, 10));
        painter.drawLine(QPointF(11.6, 11.6), QPointF(16.5, 16.5));
    }
};

// The question before the history goes: a title, the question, and two text
// buttons, "取消" and a red "清空". Closes with true for "清空" only.
QWidget* clearQuestion(QWidget* context)
{
    auto* dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("urlInput.clearDialog"));
    dialog->setFixedWidth(300);
    actions::whitePage(dialog);
    const kit::ThemeColorData& theme = kit::CTheme::of(context);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 12, 8);
    column->setSpacing(12);
    QLabel* title = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::headline, 600), dialog,
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("urlInput.clearDialog.title"));
    title->setText(i18nIn(context, QStringLiteral("清空历史记录")));
    column->addWidget(title);
    QLabel* content = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::body), dialog,
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("urlInput.clearDialog.content"));
    content->setText(i18nIn(context, QStringLiteral("确定要清空所有历史记录吗？")));
    content->setWordWrap(true);
    column->addWidget(content);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const bool confirm : { false, true }) {
        auto* button
            = new QPushButton(i18nIn(context, confirm ? QStringLiteral("清空") : QStringLiteral("取消")), dialog);
        button->setObjectName(
            confirm ? QStringLiteral("urlInput.clearDialog.confirm") : QStringLiteral("urlInput.clearDialog.cancel"));
        button->setFlat(true);
        button->setMinimumHeight(40);
        button->setStyleSheet(kit::textStyle(confirm ? theme.red() : theme.accent(), kit::FontSize::body, 600));
        QObject::connect(button, &QPushButton::clicked, dialog,
            [dialog, confirm] { kit::CustomPop::pop(dialog, confirm ? QVariant(true) : QVariant()); });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    return dialog;
}

} // namespace

UrlInputDialog::UrlInputDialog(const QString& initialUrl, shell::EngineRef engine, QWidget* parent)
    : TranslatedPage(parent)
    , engine_(std::move(engine))
{
    setObjectName(QStringLiteral("urlInput"));
    if (engine_)
        engine_.attach(this);
    actions::whitePage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QWidget(this);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(8, 8, 12, 8);
    auto* close = new QPushButton(QStringLiteral("\u2715"), top);
    close->setObjectName(QStringLiteral("urlInput.close"));
    close->setFlat(true);
    close->setFixedSize(40, 40);
    connect(close, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    bar->addWidget(close);
    auto* box = new kit::DecoratedBox(top);
    box->setDecoration(kit::DecorationFactory::inputDecoration());
    box->setFixedHeight(40);
    auto* inBox = new QHBoxLayout(box);
    inBox->setContentsMargins(12, 0, 4, 0);
    inBox->setSpacing(8);
    inBox->addWidget(new SearchMark(box));
    field_ = new QLineEdit(initialUrl, box);
    field_->setObjectName(QStringLiteral("urlInput.field"));
    field_->setFrame(false);
    field_->setStyleSheet(QStringLiteral("background: transparent;")
        + kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::body));
    inBox->addWidget(field_, 1);
    clearText_ = new QPushButton(QStringLiteral("\u2716"), box);
    clearText_->setObjectName(QStringLiteral("urlInput.clearText"));
    clearText_->setFlat(true);
    clearText_->setFixedSize(28, 28);
    clearText_->setVisible(!initialUrl.isEmpty());
    connect(clearText_, &QPushButton::clicked, field_, &QLineEdit::clear);
    inBox->addWidget(clearText_);
    bar->addWidget(box, 1);
    column->addWidget(top);
    auto* line = new QWidget(this);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette lp = line->palette();
    lp.setColor(QPalette::Window, kit::CTheme::defaultTheme().hairline());
    line->setPalette(lp);
    column->addWidget(line);

    header_ = new QWidget(this);
    auto* head = new QHBoxLayout(header_);
    head->setContentsMargins(16, 12, 8, 4);
    title_ = kit::plainLabel(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::callout, 600),
        header_, Qt::AlignLeft | Qt::AlignVCenter);
    head->addWidget(title_, 1);
    clear_ = new QPushButton(header_);
    clear_->setObjectName(QStringLiteral("urlInput.clear"));
    clear_->setFlat(true);
    connect(clear_, &QPushButton::clicked, this, [this] {
        shell::detach(confirmClear(QPointer<UrlInputDialog>(this)), QStringLiteral("[UrlInput] clearing the history"));
    });
    head->addWidget(clear_);
    column->addWidget(header_);

    model_ = new QStringListModel(this);
    QPointer<UrlInputDialog> self(this);
    list_ = new HistoryList(
        [self](const QString& entry) {
            if (self)
                self->handleSubmit(entry);
        },
        [self](const QString& entry) {
            if (self)
                self->removeHistoryItem(entry);
        },
        this);
    list_->setObjectName(QStringLiteral("urlInput.history"));
    list_->setModel(model_);
    list_->setItemDelegate(new HistoryDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(list_, 1);
    empty_ = kit::plainLabel(kit::textStyle(kit::CTheme::defaultTheme().secondaryText(), kit::FontSize::body), this,
        Qt::AlignCenter, QStringLiteral("urlInput.empty"));
    column->addWidget(empty_, 1);

    connect(field_, &QLineEdit::textChanged, this,
        [this](const QString& text) { clearText_->setVisible(!text.isEmpty()); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { handleSubmit(field_->text()); });
    retranslate();
    showHistory();
    shell::detach(
        loadSearchHistory(QPointer<UrlInputDialog>(this), engine_), QStringLiteral("[UrlInput] reading the history"));
}

void UrlInputDialog::retranslate()
{
    field_->setPlaceholderText(i18nIn(this, QStringLiteral("输入网址或搜索关键词")));
    title_->setText(i18nIn(this, QStringLiteral("历史记录")));
    clear_->setText(i18nIn(this, QStringLiteral("清空")));
    empty_->setText(i18nIn(this, QStringLiteral("暂无搜索历史")));
}

void UrlInputDialog::showEvent(QShowEvent* event)
{
    TranslatedPage::showEvent(event);
    if (focused_)
        return;
    focused_ = true;
    QPointer<UrlInputDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->field_->setFocus();
        if (!self->field_->text().isEmpty())
            self->field_->selectAll();
    });
}

void UrlInputDialog::showHistory()
{
    model_->setStringList(searchHistory_);
    const bool any = !searchHistory_.isEmpty();
    header_->setVisible(any);
    list_->setVisible(any);
    empty_->setVisible(!any);
}

QCoro::Task<void> UrlInputDialog::loadSearchHistory(QPointer<UrlInputDialog> self, shell::EngineRef engine)
{
    SpUtil* store = co_await storeOf(engine);
    if (!self)
        co_return;
    // Entries removed or added before the read are kept as the user left them.
    if (!self->loaded_)
        self->searchHistory_ = store->getStringList(UrlHistory::kKey);
    self->loaded_ = true;
    self->showHistory();
}

void UrlInputDialog::handleSubmit(const QString& text)
{
    const std::optional<QString> address = address::fromUrlInput(text);
    if (!address)
        return;
    if (privateTab_) {
        kit::CustomPop::pop(this, *address);
        return;
    }
    // The save runs on after the page has gone; before the stored list was
    // read, it adds to the stored list rather than replacing it.
    shell::detach(saveToHistory(*address, loaded_ ? std::optional<QStringList>(searchHistory_) : std::nullopt, engine_),
        QStringLiteral("[UrlInput] saving the history"));
    loaded_ = true;
    kit::CustomPop::pop(this, *address);
}

QCoro::Task<void> UrlInputDialog::saveToHistory(
    QString address, std::optional<QStringList> history, shell::EngineRef engine)
{
    SpUtil* store = co_await storeOf(engine);
    store->putStringList(
        UrlHistory::kKey, UrlHistory::remember(history ? *history : store->getStringList(UrlHistory::kKey), address));
}

QCoro::Task<void> UrlInputDialog::writeHistory(QStringList history, shell::EngineRef engine)
{
    SpUtil* store = co_await storeOf(engine);
    store->putStringList(UrlHistory::kKey, history);
}

void UrlInputDialog::removeHistoryItem(const QString& entry)
{
    searchHistory_ = UrlHistory::forget(searchHistory_, entry);
    showHistory();
    shell::detach(writeHistory(searchHistory_, engine_), QStringLiteral("[UrlInput] removing a history entry"));
}

QCoro::Task<void> UrlInputDialog::confirmClear(QPointer<UrlInputDialog> self)
{
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(self);
    if (!navigator)
        co_return;
    const QVariant sure = co_await kit::presentOverlay(navigator, clearQuestion(self), false, 0);
    if (!self || !sure.toBool())
        co_return;
    // The alert closes at once; the history goes when the store answers.
    shell::detach(clearHistory(self, self->engine_), QStringLiteral("[UrlInput] clearing the history"));
}

QCoro::Task<void> UrlInputDialog::clearHistory(QPointer<UrlInputDialog> self, shell::EngineRef engine)
{
    SpUtil* store = co_await storeOf(engine);
    store->remove(UrlHistory::kKey);
    if (!self)
        co_return;
    self->searchHistory_.clear();
    self->showHistory();
}

} // namespace browser
