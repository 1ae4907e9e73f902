#include "ChatSearchPage.h"

#include "Avatar.h"
#include "CompanionLook.h"
#include "CompanionValues.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"
#include "veneer/MethodChannel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace companions {

namespace {

QString say(const QWidget* context, const char* key, const QString& value = {})
{
    return fill(shell::S(context).text(QString::fromLatin1(key)), value);
}

QFont sized(QFont font, int size, int weight = QFont::Normal)
{
    font.setPixelSize(size);
    font.setWeight(QFont::Weight(weight));
    return font;
}

constexpr int kRowHeight = 72;
constexpr int kAvatar = 42;

} // namespace

ChatSearchItem ChatSearchItem::fromJson(const QVariantMap& m)
{
    return { text(m, "msgId"), text(m, "senderId"), text(m, "senderName"), text(m, "senderAvatar"), text(m, "content"),
        text(m, "timeStr") };
}

QList<ChatSearchItem> ChatSearchItem::listFrom(const QVariant& reply)
{
    const QVariantList items
        = reply.typeId() == QMetaType::QVariantList ? reply.toList() : list(reply.toMap(), "messages");
    QList<ChatSearchItem> out;
    out.reserve(items.size());
    for (const QVariant& item : items)
        out.append(fromJson(item.toMap()));
    return out;
}

MarkedText MarkedText::of(const QString& content, const QString& keyword)
{
    const qsizetype at = keyword.isEmpty() ? -1 : content.indexOf(keyword, 0, Qt::CaseInsensitive);
    if (at < 0)
        return { content, {}, {}, false };
    return { content.left(at), content.mid(at, keyword.size()), content.mid(at + keyword.size()), true };
}

// The rows ------------------------------------------------------------------

ChatSearchRowDelegate::ChatSearchRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QString ChatSearchRowDelegate::rowText(const QModelIndex& index) const
{
    return index.data(Row::Title).toString() + u'\n' + index.data(Row::Detail).toString() + u'\n'
        + index.data(Row::Subtitle).toString();
}

QSize ChatSearchRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { option.rect.width(), kRowHeight };
}

void ChatSearchRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const kit::ThemeColorData& theme = kit::CTheme::of(option.widget);
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(r, theme.white());
    const QRectF avatar(16, r.top() + 12, kAvatar, kAvatar);
    AvatarPainter::paint(*p, avatar, option.widget, index.data(Row::AvatarUrl).toString(),
        index.data(Row::AvatarName).toString(), index.data(Row::AvatarKey).toString(), false, 6);
    const int x = 16 + kAvatar + 12;
    const int right = r.right() - 28;
    // The divider leaves the avatar column free.
    p->setPen(theme.hairline());
    p->drawLine(QPointF(x, r.bottom() + 0.5), QPointF(r.right(), r.bottom() + 0.5));

    const QFont base = option.font;
    const QFont timeFont = sized(base, kit::FontSize::caption);
    const QString time = index.data(Row::Detail).toString();
    const int timeWidth = QFontMetrics(timeFont).horizontalAdvance(time);
    p->setFont(timeFont);
    p->setPen(theme.secondaryText());
    p->drawText(QRect(right - timeWidth, r.top() + 12, timeWidth, 20), Qt::AlignRight | Qt::AlignVCenter, time);
    const QFont nameFont = sized(base, kit::FontSize::callout, QFont::Medium);
    p->setFont(nameFont);
    p->setPen(theme.mainText());
    const int nameWidth = std::max(10, right - timeWidth - 8 - x);
    p->drawText(QRect(x, r.top() + 12, nameWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(index.data(Row::Title).toString(), Qt::ElideRight, nameWidth));

    // The content, at most two lines, the keyword's first occurrence marked.
    const QString content = index.data(Row::Subtitle).toString();
    const MarkedText marked = MarkedText::of(content, keyword_);
    QTextLayout layout(content, sized(base, kit::FontSize::subhead));
    if (marked.marked) {
        QTextCharFormat strong;
        strong.setForeground(CompanionLook::get().accent);
        strong.setFontWeight(QFont::DemiBold);
        layout.setFormats({ QTextLayout::FormatRange { int(marked.before.size()), int(marked.match.size()), strong } });
    }
    const int width = right - x;
    layout.beginLayout();
    QList<QTextLine> lines;
    qreal height = 0;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        lines.append(line);
    }
    layout.endLayout();
    p->setPen(theme.secondaryText());
    const QPointF origin(x, r.top() + 36);
    for (int i = 0; i < lines.size(); ++i) {
        QTextLine& line = lines[i];
        if (i == 1 && line.textStart() + line.textLength() < content.size()) {
            // The second line ends in an ellipsis when the text goes on.
            p->setFont(sized(base, kit::FontSize::subhead));
            p->drawText(QRectF(origin.x(), origin.y() + line.y(), width, line.height()), Qt::AlignLeft,
                p->fontMetrics().elidedText(content.mid(line.textStart()), Qt::ElideRight, width));
        } else {
            line.draw(p, origin);
        }
    }
    p->setPen(theme.secondaryText());
    p->setFont(sized(base, kit::FontSize::title3));
    p->drawText(QRect(r.right() - 24, r.top(), 12, r.height()), Qt::AlignCenter, QStringLiteral("›"));
    p->restore();
}

// The page ------------------------------------------------------------------

ChatSearchPage::ChatSearchPage(QWidget* parent)
    : CompanionPage(QStringLiteral("chatSearch"), QStringLiteral("chatsearch"), Back::backAction, parent)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The bar: the back arrow and the search field filling the rest.
    auto* bar = new QWidget(this);
    bar->setFixedHeight(52);
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(4, 6, 12, 6);
    barLine->setSpacing(4);
    back_ = new QPushButton(QStringLiteral("‹"), bar);
    back_->setObjectName(QStringLiteral("chatSearch.back"));
    back_->setFlat(true);
    back_->setFixedSize(36, 40);
    back_->setStyleSheet(kit::textStyle(theme.mainText(), kit::FontSize::title1) + QStringLiteral(" border: none;"));
    connect(back_, &QPushButton::clicked, this, [this] { handleBack(); });
    barLine->addWidget(back_);
    field_ = makeSearchField(QStringLiteral("field"));
    field_->setClearButtonEnabled(false);
    field_->setTextMargins(24, 0, 24, 0);
    barLine->addWidget(field_, 1);
    icon_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::title3), field_, Qt::AlignCenter,
        QStringLiteral("chatSearch.icon"));
    icon_->setText(QStringLiteral("⌕"));
    icon_->setGeometry(8, 8, 20, 20);
    spinner_ = new QWidget(field_);
    spinner_->setObjectName(QStringLiteral("chatSearch.spinner"));
    spinner_->setGeometry(8, 8, 20, 20);
    auto* clear = new QPushButton(QStringLiteral("✕"), field_);
    clear->setObjectName(QStringLiteral("chatSearch.clear"));
    clear->setFlat(true);
    clear->setStyleSheet(
        kit::textStyle(theme.secondaryText(), kit::FontSize::caption) + QStringLiteral(" border: none;"));
    clear->setFixedSize(24, 24);
    clear->hide();
    column->addWidget(bar);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(kit::css(theme.hairline())));
    column->addWidget(divider);

    // The body: the prompt, the results or no result.
    auto* bodyBox = new QWidget(this);
    body_ = new QStackedLayout(bodyBox);
    const auto centred = [&](const QString& name, const QString& glyph, QLabel*& big, QLabel*& small) {
        auto* box = new QWidget(bodyBox);
        box->setObjectName(QStringLiteral("chatSearch.") + name);
        auto* col = new QVBoxLayout(box);
        col->addStretch();
        QLabel* mark = kit::plainLabel(kit::textStyle(theme.lighterGrey(), 64), box, Qt::AlignCenter);
        mark->setText(glyph);
        col->addWidget(mark);
        big = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::callout), box, Qt::AlignCenter,
            QStringLiteral("chatSearch.") + name + QStringLiteral("Text"));
        big->setWordWrap(true);
        col->addWidget(big);
        small = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::footnote), box, Qt::AlignCenter,
            QStringLiteral("chatSearch.") + name + QStringLiteral("Hint"));
        col->addWidget(small);
        col->addStretch(2);
        body_->addWidget(box);
        return box;
    };
    prompt_ = centred(QStringLiteral("prompt"), QStringLiteral("⌕"), promptText_, promptHint_);
    noResult_ = centred(QStringLiteral("noResult"), QStringLiteral("⊘"), noResultText_, noResultHint_);
    resultBox_ = new QWidget(bodyBox);
    auto* resultColumn = new QVBoxLayout(resultBox_);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    resultColumn->setSpacing(0);
    count_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::footnote), resultBox_, {},
        QStringLiteral("chatSearch.count"));
    count_->setFixedHeight(32);
    count_->setContentsMargins(16, 0, 16, 0);
    count_->setStyleSheet(count_->styleSheet() + QStringLiteral(" background: %1;").arg(kit::css(theme.inputFill())));
    resultColumn->addWidget(count_);
    list_ = new QListView(resultBox_);
    list_->setObjectName(QStringLiteral("chatSearch.list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    model_ = new CompanionListModel(list_);
    list_->setModel(model_);
    delegate_ = new ChatSearchRowDelegate(list_);
    list_->setItemDelegate(delegate_);
    resultColumn->addWidget(list_, 1);
    body_->addWidget(resultBox_);
    column->addWidget(bodyBox, 1);
    connect(
        &AvatarCache::of(this), &AvatarCache::pictureReady, list_->viewport(), [this] { list_->viewport()->update(); });

    connect(field_, &QLineEdit::returnPressed, this, [this] { doSearch(); });
    connect(field_, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        clear->move(field_->width() - 30, (field_->height() - 24) / 2);
        if (text.trimmed().isEmpty())
            resetToPrompt();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        field_->clear();
        resetToPrompt();
        field_->setFocus();
    });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() >= 0 && index.row() < results_.size())
            openMessage(results_.at(index.row()));
    });
    installHandler();
    retranslate();
    loadContext();
    // The keyboard comes up once the page has been drawn.
    QTimer::singleShot(0, field_, [field = field_] { field->setFocus(); });
}

QCoro::Task<void> ChatSearchPage::loadContext()
{
    QPointer<ChatSearchPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getSearchContext"));
    if (!self)
        co_return;
    if (!r.isSuccess()) {
        log(QStringLiteral("【聊天搜索】加载上下文失败: ") + errorText(r));
        co_return;
    }
    const QVariantMap m = r.value.toMap();
    groupId_ = text(m, "groupId");
    chatType_ = m.contains(QStringLiteral("chatType")) && !m.value(QStringLiteral("chatType")).isNull()
        ? text(m, "chatType")
        : QStringLiteral("group");
    chatTitle_ = text(m, "chatTitle");
    retranslate();
}

QCoro::Task<void> ChatSearchPage::doSearch()
{
    const QString keyword = field_->text().trimmed();
    if (keyword == lastKeyword_ && searched_)
        co_return;
    lastKeyword_ = keyword;
    if (keyword.isEmpty()) {
        results_.clear();
        searched_ = false;
        failed_ = false;
        refresh();
        co_return;
    }
    QPointer<ChatSearchPage> self(this);
    searching_ = true;
    refresh();
    QVariantMap args;
    args.insert(QStringLiteral("groupId"), groupId_);
    args.insert(QStringLiteral("keyword"), keyword);
    args.insert(QStringLiteral("chatType"), chatType_);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("searchMessages"), args);
    if (!self)
        co_return;
    searching_ = false;
    searched_ = true;
    failed_ = !r.isSuccess();
    if (r.isSuccess())
        results_ = ChatSearchItem::listFrom(r.value);
    else
        log(QStringLiteral("【聊天搜索】搜索失败: ") + errorText(r));
    refresh();
}

void ChatSearchPage::resetToPrompt()
{
    results_.clear();
    searched_ = false;
    failed_ = false;
    lastKeyword_ = QStringLiteral("");
    refresh();
}

void ChatSearchPage::openMessage(const ChatSearchItem& item)
{
    QVariantMap args;
    args.insert(QStringLiteral("msgId"), item.msgId);
    args.insert(QStringLiteral("groupId"), groupId_);
    args.insert(QStringLiteral("chatType"), chatType_);
    tell(QStringLiteral("openMessage"), args);
}

void ChatSearchPage::retranslate()
{
    field_->setPlaceholderText(
        chatTitle_.isEmpty() ? say(this, "chatSearch.hint") : say(this, "chatSearch.hintInChat", chatTitle_));
    promptText_->setText(say(this, "chatSearch.enterKeyword"));
    promptHint_->setText(say(this, "chatSearch.textOnly"));
    noResultHint_->setText(say(this, "chatSearch.tryAnother"));
    refresh();
}

void ChatSearchPage::refresh()
{
    icon_->setVisible(!searching_);
    spinner_->setVisible(searching_);
    showBusy(spinner_, searching_);
    noResultText_->setText(say(this, "chatSearch.noResult", lastKeyword_));
    count_->setText(say(this, "chatSearch.count", QString::number(results_.size())));
    if (!searched_ && results_.isEmpty())
        body_->setCurrentWidget(prompt_);
    else if (!searched_ || !results_.isEmpty())
        body_->setCurrentWidget(resultBox_);
    else
        body_->setCurrentWidget(noResult_);
    // A search that could not run found nothing yet: no "no result" for it.
    showLoadFailed(body_->parentWidget(), !searching_ && failed_ && results_.isEmpty(), [this] {
        searched_ = false;
        doSearch();
    });
    delegate_->setKeyword(lastKeyword_);
    QList<ListRow> rows;
    rows.reserve(results_.size());
    for (int i = 0; i < results_.size(); ++i) {
        const ChatSearchItem& item = results_.at(i);
        ListRow row = makeRow(QStringLiteral("msg:%1:%2").arg(i).arg(item.msgId), Row::Kinds::Person);
        row.set(Row::Title, item.senderName);
        row.set(Row::Detail, item.timeStr);
        row.set(Row::Subtitle, item.content);
        row.set(Row::AvatarUrl, item.senderAvatar);
        row.set(Row::AvatarKey, item.senderId.isEmpty() ? QString() : userAvatarCacheKey(item.senderId));
        row.set(Row::AvatarName, item.senderName);
        rows.append(row);
    }
    model_->setRows(rows);
    list_->viewport()->update();
}

} // namespace companions
