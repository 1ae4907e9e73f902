#include "UrlInputDialog.h"

#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/BrowserAddress.h"
#include "dapp/browser/UrlHistory.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "ui/DrawnRows.h"
#include "wallet/screens/WalletDialogs.h"
#include "wallet/screens/WalletText.h"
#include "wallet/utils/SpUtil.h"

#include <QHBoxLayout>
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

} // namespace

UrlInputDialog::UrlInputDialog(const QString& initialUrl, QWidget* parent)
    : TranslatedPage(parent)
{
    setObjectName(QStringLiteral("urlInput"));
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
    connect(clear_, &QPushButton::clicked, this,
        [this] { [[maybe_unused]] QCoro::Task<void> t = confirmClear(QPointer<UrlInputDialog>(this)); });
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
    [[maybe_unused]] QCoro::Task<void> t = loadSearchHistory(QPointer<UrlInputDialog>(this));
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

QCoro::Task<void> UrlInputDialog::loadSearchHistory(QPointer<UrlInputDialog> self)
{
    SpUtil* store = co_await SpUtil::getInstance();
    if (!self)
        co_return;
    // Entries removed or added before the read are kept as the user left them.
    QStringList stored = store ? store->getStringList(UrlHistory::kKey) : QStringList();
    if (!self->loaded_)
        self->searchHistory_ = stored;
    self->loaded_ = true;
    self->showHistory();
}

void UrlInputDialog::handleSubmit(const QString& text)
{
    const std::optional<QString> address = address::fromUrlInput(text);
    if (!address)
        return;
    // The save runs on after the page has gone; before the stored list was
    // read, it merges with the stored list rather than replacing it.
    [[maybe_unused]] QCoro::Task<void> t = saveToHistory(*address, loaded_ ? searchHistory_ : QStringList());
    if (!loaded_)
        loaded_ = true;
    kit::CustomPop::pop(this, *address);
}

QCoro::Task<void> UrlInputDialog::saveToHistory(QString address, QStringList history)
{
    SpUtil* store = co_await SpUtil::getInstance();
    if (!store)
        co_return;
    if (history.isEmpty())
        history = store->getStringList(UrlHistory::kKey);
    store->putStringList(UrlHistory::kKey, UrlHistory::remember(history, address));
}

void UrlInputDialog::removeHistoryItem(const QString& entry)
{
    searchHistory_ = UrlHistory::forget(searchHistory_, entry);
    showHistory();
    if (SpUtil* store = SpUtil::loaded())
        store->putStringList(UrlHistory::kKey, searchHistory_);
}

QCoro::Task<void> UrlInputDialog::confirmClear(QPointer<UrlInputDialog> self)
{
    const QVariant sure = co_await DialogUtil::showAlertWith2Button(self, i18nIn(self, QStringLiteral("清空")),
        i18nIn(self, QStringLiteral("取消")), i18nIn(self, QStringLiteral("确定要清空所有历史记录吗？")),
        i18nIn(self, QStringLiteral("清空历史记录")));
    if (!self || !sure.toBool())
        co_return;
    co_await clearHistory(self);
}

QCoro::Task<void> UrlInputDialog::clearHistory(QPointer<UrlInputDialog> self)
{
    SpUtil* store = co_await SpUtil::getInstance();
    if (store)
        store->putStringList(UrlHistory::kKey, {});
    if (!self)
        co_return;
    self->searchHistory_.clear();
    self->showHistory();
}

} // namespace browser
