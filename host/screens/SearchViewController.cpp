#include "screens/SearchViewController.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/files/FileDownloadHelper.h"
#include "im/store/MyDataBase.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
const QString kTag = QStringLiteral("【SearchViewController】");
constexpr int kCutAt = 3;
} // namespace

void SearchableContent::doClick(SearchViewController* screen, const SearchRecord& record)
{
    if (screen)
        screen->hideInputMethod();
    doClickImpl(screen, record);
}

void SearchableContent::doClickMore(SearchViewController* screen)
{
    if (screen)
        screen->hideInputMethod();
    doClickMoreImpl(screen);
}

void SearchableContent::doClickMoreImpl(SearchViewController* screen)
{
    if (const auto fresh = makeNew(); fresh && screen)
        ViewControllerFactory::goSearchViewController(screen->navigationController(), { fresh }, currentKeyword, true);
}

// ---- model

int SearchResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(flat_.size());
}

const SearchResultModel::Row* SearchResultModel::rowAt(int row) const
{
    return row >= 0 && row < flat_.size() ? &flat_[row] : nullptr;
}

const SearchResultModel::Section* SearchResultModel::sectionOf(int type) const
{
    auto it = sections_.constFind(type);
    return it == sections_.constEnd() ? nullptr : &it.value();
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index.row());
    if (!row || index.parent().isValid())
        return {};
    const Section* section = sectionOf(row->sectionType);
    if (!section)
        return {};
    const QString description = section->content->getContentDescription();
    switch (role) {
    case KindRole:
        return int(row->kind);
    case SectionTypeRole:
        return row->sectionType;
    case KeywordRole:
        return section->content->currentKeyword;
    default:
        break;
    }
    if (row->kind == RowKind::Header)
        return role == Qt::DisplayRole || role == NameRole ? QVariant(description) : QVariant();
    if (row->kind == RowKind::SeeMore)
        return role == Qt::DisplayRole || role == NameRole
            ? QVariant(LanguageManager::sharedManager().localizedString(QStringLiteral("search_more")).arg(description))
            : QVariant();
    const SearchRowText text = section->content->rowText(section->records.value(row->record));
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return text.name;
    case DateRole:
        return text.date;
    case DescRole:
        return text.desc;
    case HighlightNameRole:
        return text.highlightName;
    case HighlightDescRole:
        return text.highlightDesc;
    case GroupAvatarRole:
        return text.groupAvatar;
    case AvatarRole:
        return avatars_.value(avatarKey(text));
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultModel::roleNames() const
{
    auto names = QAbstractListModel::roleNames();
    names.insert({ { KindRole, "kind" }, { SectionTypeRole, "sectionType" }, { NameRole, "name" }, { DateRole, "date" },
        { DescRole, "desc" }, { KeywordRole, "keyword" } });
    return names;
}

void SearchResultModel::setSection(int type, Section section)
{
    sections_.insert(type, std::move(section));
    rebuild();
}

QString SearchResultModel::avatarKey(const SearchRowText& text)
{
    if (text.avatarId.isEmpty())
        return {};
    return (text.groupAvatar ? QStringLiteral("g:") : QStringLiteral("u:")) + text.avatarId;
}

void SearchResultModel::setAvatar(const QString& key, const QImage& image)
{
    avatars_.insert(key, image);
    for (int i = 0; i < flat_.size(); ++i) {
        const Row& row = flat_[i];
        const Section* section = sectionOf(row.sectionType);
        if (row.kind == RowKind::Result && section
            && avatarKey(section->content->rowText(section->records.value(row.record))) == key)
            emit dataChanged(index(i), index(i), { AvatarRole });
    }
}

void SearchResultModel::clear()
{
    if (sections_.isEmpty())
        return;
    sections_.clear();
    rebuild();
}

void SearchResultModel::rebuild()
{
    beginResetModel();
    flat_.clear();
    for (auto it = sections_.cbegin(); it != sections_.cend(); ++it) {
        // A section without a description has no header.
        if (!it->content->getContentDescription().isEmpty())
            flat_.append({ RowKind::Header, it.key(), -1 });
        flat_.append(it->rows);
    }
    endResetModel();
}

// ---- delegate

const QColor SearchRowDelegate::kHighlight = hostpalette::orange60C;

namespace {

void drawRich(QPainter* painter, const QRect& rect, const QString& text, const QString& keyword, bool highlight,
    const QFont& font, const QColor& color)
{
    QString html
        = highlight ? BasicTool::coloredStringForSearch(text, keyword, SearchRowDelegate::kHighlight) : QString();
    if (html.isEmpty())
        html = text.toHtmlEscaped();
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(color.name()));
    doc.setHtml(QStringLiteral("<body style=\"white-space: nowrap\">") + html + QStringLiteral("</body>"));
    painter->save();
    painter->translate(rect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), rect.size()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, color);
    doc.documentLayout()->draw(painter, context);
    painter->restore();
}

} // namespace

QSize SearchRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto kind = SearchResultModel::RowKind(index.data(SearchResultModel::KindRole).toInt());
    const int height = kind == SearchResultModel::RowKind::Header ? 40
        : kind == SearchResultModel::RowKind::SeeMore             ? 45
                                                                  : 60;
    return { option.rect.width(), height };
}

void SearchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    const auto kind = SearchResultModel::RowKind(index.data(SearchResultModel::KindRole).toInt());
    const QString name = index.data(SearchResultModel::NameRole).toString();
    QFont font = option.font;
    if (kind == SearchResultModel::RowKind::Header) {
        painter->fillRect(r, hostpalette::pressedFill);
        font.setPixelSize(13);
        painter->setFont(font);
        painter->setPen(hostpalette::coolGrey51B);
        painter->drawText(r.adjusted(15, 0, -15, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        painter->restore();
        return;
    }
    painter->fillRect(
        r, (option.state & QStyle::State_MouseOver) ? hostpalette::pressedFill : QColor(hostpalette::white));
    painter->setPen(hostpalette::coolGrey92);
    painter->drawLine(r.left() + 15, r.bottom(), r.right(), r.bottom());
    if (kind == SearchResultModel::RowKind::SeeMore) {
        font.setPixelSize(14);
        painter->setFont(font);
        painter->setPen(hostpalette::blue58);
        painter->drawText(r.adjusted(15, 0, -15, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        painter->restore();
        return;
    }
    const QString keyword = index.data(SearchResultModel::KeywordRole).toString();
    const QString date = index.data(SearchResultModel::DateRole).toString();
    const QString desc = index.data(SearchResultModel::DescRole).toString();
    // The avatar: a rounded square with the name's first letter until images load.
    const QRect avatar(r.left() + 15, r.top() + 10, 40, 40);
    QPainterPath path;
    path.addRoundedRect(avatar, 7, 7);
    const bool group = index.data(SearchResultModel::GroupAvatarRole).toBool();
    const QImage image = index.data(SearchResultModel::AvatarRole).value<QImage>();
    if (!image.isNull()) {
        painter->save();
        painter->setClipPath(path);
        painter->drawImage(avatar, image);
        painter->restore();
    } else {
        painter->fillPath(path, group ? hostpalette::blue66 : hostpalette::slate75);
        font.setPixelSize(17);
        painter->setFont(font);
        painter->setPen(hostpalette::white);
        painter->drawText(avatar, Qt::AlignCenter, name.left(1).toUpper());
    }

    const int left = avatar.right() + 12;
    int dateWidth = 0;
    QFont small = option.font;
    small.setPixelSize(12);
    if (!date.isEmpty()) {
        dateWidth = QFontMetrics(small).horizontalAdvance(date) + 8;
        painter->setFont(small);
        painter->setPen(hostpalette::coolGrey64);
        painter->drawText(
            QRect(r.right() - 15 - dateWidth, r.top() + 10, dateWidth, 20), Qt::AlignRight | Qt::AlignVCenter, date);
    }
    QFont nameFont = option.font;
    nameFont.setPixelSize(16);
    const QRect nameRect(left, desc.isEmpty() ? r.top() + 20 : r.top() + 10, r.right() - 15 - dateWidth - left, 22);
    drawRich(painter, nameRect, name, keyword, index.data(SearchResultModel::HighlightNameRole).toBool(), nameFont,
        hostpalette::coolGrey19);
    if (!desc.isEmpty()) {
        QFont descFont = option.font;
        descFont.setPixelSize(13);
        drawRich(painter, QRect(left, r.top() + 34, r.right() - 15 - left, 18), desc, keyword,
            index.data(SearchResultModel::HighlightDescRole).toBool(), descFont, hostpalette::coolGrey51B);
    }
    painter->restore();
}

// ---- screen

SearchViewController::SearchViewController(
    QList<std::shared_ptr<SearchableContent>> contents, const QString& keyword, bool showAllResult, QObject* parent)
    : CommonViewController(parent)
    , contents_(std::move(contents))
    , keywordFromInit_(keyword)
    , showAllResultFromInit_(showAllResult)
{
    setObjectName(QStringLiteral("search"));
    contents_.removeAll(nullptr);
}

SearchViewController::~SearchViewController() = default;

void SearchViewController::viewDidLoad()
{
    initGUI();
    initDatas();
}

void SearchViewController::viewWillAppear(bool)
{
    hideNavigation();
}

void SearchViewController::viewWillDisappear(bool)
{
    showNavigation();
}

void SearchViewController::initGUI()
{
    QWidget* root = view();
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @white;")));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(root);
    bar->setFixedHeight(56);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 10, 8, 10);
    viewEdit_ = new QLineEdit(bar);
    viewEdit_->setObjectName(QStringLiteral("search.keyword"));
    viewEdit_->setPlaceholderText(LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_search")));
    viewEdit_->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QLineEdit { background: @pressedFill; border: none; border-radius: "
                                          "8px; padding: 6px 10px; font-size: 15px; }")));
    viewClear_ = new QPushButton(QStringLiteral("✕"), bar);
    viewClear_->setObjectName(QStringLiteral("search.clear"));
    viewClear_->setFlat(true);
    viewClear_->setFixedSize(28, 28);
    viewClear_->hide();
    auto* cancel
        = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")), bar);
    cancel->setObjectName(QStringLiteral("search.cancel"));
    cancel->setFlat(true);
    cancel->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @blue58; font-size: 15px; padding: 4px 8px;")));
    barLayout->addWidget(viewEdit_, 1);
    barLayout->addWidget(viewClear_);
    barLayout->addWidget(cancel);
    layout->addWidget(bar);

    hint_ = new QLabel(root);
    hint_->setObjectName(QStringLiteral("search.hint"));
    hint_->setTextFormat(Qt::PlainText);
    hint_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hint_->setContentsMargins(0, 40, 0, 0);
    hint_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey64; font-size: 14px;")));
    noData_ = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("search_no_result")), root);
    noData_->setObjectName(QStringLiteral("search.noResult"));
    noData_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noData_->setContentsMargins(0, 40, 0, 0);
    noData_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey64; font-size: 14px;")));
    model_ = new SearchResultModel(this);
    tableView_ = new QListView(root);
    tableView_->setObjectName(QStringLiteral("search.results"));
    tableView_->setModel(model_);
    tableView_->setItemDelegate(new SearchRowDelegate(tableView_));
    tableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setMouseTracking(true);
    layout->addWidget(hint_, 1);
    layout->addWidget(noData_, 1);
    layout->addWidget(tableView_, 1);
    // Keeps the bar at the top while none of the three shows.
    layout->addStretch();
    for (QWidget* w : { static_cast<QWidget*>(hint_), static_cast<QWidget*>(noData_) })
        w->installEventFilter(this);
    // Scrolling the results puts the keyboard away, as a phone's list does
    // when a finger drags it (a press on the list takes the focus anyway).
    tableView_->viewport()->installEventFilter(this);

    connect(viewEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        viewClear_->setVisible(!BasicTool::isStringEmpty(text));
        searchTextChanged(text);
    });
    connect(viewClear_, &QPushButton::clicked, this, [this] {
        viewEdit_->clear();
        viewClear_->hide();
        searchTextChanged(QString());
    });
    connect(cancel, &QPushButton::clicked, this, [this] { doBack(true); });
    connect(tableView_, &QListView::clicked, this, [this](const QModelIndex& index) { didSelectRow(index.row()); });
    connect(tableView_->verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { hideInputMethod(); });
    setState(State::Hint);
}

void SearchViewController::initDatas()
{
    if (contents_.isEmpty())
        return;
    QStringList names;
    for (const auto& content : contents_) {
        content->showAllResult = showAllResultFromInit_;
        names << content->getContentDescription();
    }
    updateHint(LanguageManager::sharedManager()
            .localizedString(QStringLiteral("search_supports"))
            .arg(
                names.join(LanguageManager::sharedManager().localizedString(QStringLiteral("search_list_separator")))));
    if (!BasicTool::isStringEmpty(keywordFromInit_)) {
        setKeyword(keywordFromInit_);
        viewEdit_->clearFocus();
    }
}

QString SearchViewController::hintText() const
{
    return hint_ ? hint_->text() : QString();
}

void SearchViewController::updateHint(const QString& text)
{
    hint_->setText(text);
    setState(state_);
}

void SearchViewController::setState(State state)
{
    state_ = state;
    hint_->setVisible(state == State::Hint && !hint_->text().isEmpty());
    noData_->setVisible(state == State::NoResult);
    tableView_->setVisible(state == State::Results);
}

void SearchViewController::setKeyword(const QString& text)
{
    view();
    viewEdit_->setText(text);
    viewEdit_->setCursorPosition(int(text.size()));
    viewEdit_->setFocus();
    viewClear_->setVisible(!BasicTool::isStringEmpty(text));
    searchTextChanged(text);
}

void SearchViewController::searchTextChanged(const QString& text)
{
    Log::debug(kTag + QStringLiteral("搜索内容：%1").arg(text));
    if (BasicTool::isStringEmpty(text))
        clearResult();
    else
        doSearch(text);
}

void SearchViewController::clearResult()
{
    // A pass still running for an older text is dropped.
    ++pass_;
    keywordForSearching_ = QString();
    model_->clear();
    setState(State::Hint);
}

void SearchViewController::doSearch(const QString& keyword)
{
    if (BasicTool::isStringEmpty(keyword)) {
        model_->clear();
        Log::error(kTag + QStringLiteral("无效的搜索关键字！"));
        return;
    }
    if (keywordForSearching_ == keyword) {
        Log::warn(kTag + QStringLiteral("重复的搜索（%1），本次忽略").arg(keyword));
        return;
    }
    model_->clear();
    hint_->hide();
    const quint64 pass = ++pass_;
    keywordForSearching_ = keyword;

    bool hadResults = false;
    QList<std::shared_ptr<SearchableContent>> databaseSections;
    for (const auto& content : contents_) {
        if (content->needsDatabase()) {
            content->currentKeyword = keyword;
            databaseSections.append(content);
            continue;
        }
        SearchCompleteData data { content, content->doSearch(keyword, content->isShowAllResult(), nullptr) };
        if (!data.searchedCompleteDatas.isEmpty()) {
            hadResults = true;
            onSearchComplete(&data);
        }
    }
    if (databaseSections.isEmpty()) {
        finishPass(pass, hadResults);
        return;
    }
    // The message sections read the database on its queue; the main thread
    // goes on and takes their rows when the block has run.
    QPointer<SearchViewController> weak(this);
    DispatchQueue::global().async([weak, pass, keyword, databaseSections, hadResults] {
        auto results = std::make_shared<QList<SearchCompleteData>>();
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            for (const auto& content : databaseSections)
                results->append({ content, content->doSearchImpl(keyword, content->isShowAllResult(), &db) });
        });
        DispatchQueue::main().async([weak, pass, results, hadResults] {
            if (!weak || weak->pass_ != pass)
                return;
            bool any = hadResults;
            for (const SearchCompleteData& data : *results) {
                if (data.searchedCompleteDatas.isEmpty())
                    continue;
                any = true;
                weak->onSearchComplete(&data);
            }
            weak->finishPass(pass, any);
        });
    });
}

void SearchViewController::finishPass(quint64 pass, bool hadResults)
{
    if (pass != pass_)
        return;
    if (!hadResults)
        onSearchComplete(nullptr);
    keywordForSearching_ = QString();
}

void SearchViewController::onSearchComplete(const SearchCompleteData* data)
{
    if (data && data->getSearchedCompleteDatas() > 0) {
        setState(State::Results);
        addSearchResult(*data);
    } else {
        setState(State::NoResult);
    }
}

void SearchViewController::addSearchResult(const SearchCompleteData& data)
{
    const int n = data.getSearchedCompleteDatas();
    if (n == 0 || !data.searchableContent) {
        Log::error(kTag + QStringLiteral("SearchCompleteData 没有数据！"));
        return;
    }
    const int type = data.searchableContent->getContentType();
    SearchResultModel::Section section { data.searchableContent, data.searchedCompleteDatas, {} };
    const bool all = data.searchableContent->isShowAllResult();
    const int shown = all ? n : std::min(n, kCutAt);
    for (int i = 0; i < shown; ++i)
        section.rows.append({ SearchResultModel::RowKind::Result, type, i });
    if (!all && n > kCutAt)
        section.rows.append({ SearchResultModel::RowKind::SeeMore, type, -1 });
    loadAvatars(section);
    model_->setSection(type, std::move(section));
}

void SearchViewController::loadAvatars(const SearchResultModel::Section& section)
{
    // Each avatar is asked once per screen; a failed load keeps the default.
    QPointer<SearchResultModel> model = model_;
    for (const auto& row : section.rows) {
        if (row.kind != SearchResultModel::RowKind::Result)
            continue;
        const SearchRowText text = section.content->rowText(section.records.value(row.record));
        const QString key = SearchResultModel::avatarKey(text);
        if (key.isEmpty() || avatarLoads_.contains(key))
            continue;
        avatarLoads_.insert(key);
        const auto done = [model, key](bool ok, const QImage& image) {
            if (ok && !image.isNull() && model)
                model->setAvatar(key, image);
        };
        if (text.groupAvatar)
            FileDownloadHelper::loadGroupAvatar(text.avatarId, text.avatarTag, done);
        else if (!text.avatarFile.isEmpty())
            FileDownloadHelper::loadUserAvatarIntelligent(
                text.avatarFile, text.avatarId, text.avatarTag, done, !text.avatarDiskCache);
    }
}

void SearchViewController::didSelectRow(int row)
{
    const SearchResultModel::Row* r = model_->rowAt(row);
    const SearchResultModel::Section* section = r ? model_->sectionOf(r->sectionType) : nullptr;
    if (!r || !section) {
        Log::error(kTag + QStringLiteral("第%1行没有结果数据，无法打开").arg(row));
        return;
    }
    tableView_->clearSelection();
    const auto content = section->content;
    const SearchResultModel::RowKind kind = r->kind;
    const SearchRecord record = section->records.value(r->record);
    if (kind == SearchResultModel::RowKind::SeeMore)
        content->doClickMore(this);
    else if (kind == SearchResultModel::RowKind::Result)
        content->doClick(this, record);
}

void SearchViewController::hideInputMethod()
{
    if (viewEdit_)
        viewEdit_->clearFocus();
}

bool SearchViewController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool mouse
        = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
    const QPoint at = mouse ? static_cast<QMouseEvent*>(event)->position().toPoint() : QPoint();
    if (watched == hint_ || watched == noData_) {
        // A tap, or a swipe downwards, on the hint or the no-result view puts
        // the keyboard away; any other swipe leaves it.
        if (type == QEvent::MouseButtonPress) {
            pressedAt_ = at;
        } else if (type == QEvent::MouseButtonRelease) {
            const QPoint moved = at - pressedAt_;
            if (moved.manhattanLength() < QApplication::startDragDistance()) {
                hideInputMethod();
            } else if (moved.y() > std::abs(moved.x())) {
                Log::debug(kTag + QStringLiteral("swipe down"));
                hideInputMethod();
            }
        }
    } else if (tableView_ && watched == tableView_->viewport() && type == QEvent::Wheel) {
        hideInputMethod();
    }
    return CommonViewController::eventFilter(watched, event);
}
