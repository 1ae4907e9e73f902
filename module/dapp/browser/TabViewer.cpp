#include "TabViewer.h"

#include "dapp/browser/BrowserAddress.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace browser {

namespace {
constexpr int kGap = 16;
constexpr double kRatio = 1.618;
} // namespace

TabListModel::TabListModel(std::shared_ptr<WindowModel> window, QObject* parent)
    : QAbstractListModel(parent)
    , window_(std::move(window))
    , count_(int(window_->webViewTabs().size()))
    , http_(new net::AccessManager(this))
{
}

void TabListModel::wantIcon(const QString& url) const
{
    if (url.isEmpty() || icons_.contains(url))
        return;
    icons_.insert(url, QPixmap());
    net::Request request { QUrl(url) };
    request.setTransferTimeout(30000);
    net::Reply* reply = http_->get(request);
    connect(reply, &net::Reply::finished, this, [this, reply, url] {
        reply->deleteLater();
        QPixmap icon;
        if (reply->error() != net::Reply::NoError || !icon.loadFromData(reply->readAll()))
            return;
        icons_.insert(url, icon);
        auto* model = const_cast<TabListModel*>(this);
        for (int row = 0; row < count_; ++row)
            if (data(index(row), IconRole).toString() == url)
                emit model->dataChanged(index(row), index(row), { IconImageRole });
    });
}

TabListModel::~TabListModel() = default;

int TabListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

void TabListModel::refresh()
{
    const int now = int(window_->webViewTabs().size());
    if (now != count_) {
        beginResetModel();
        count_ = now;
        endResetModel();
    } else if (count_ > 0) {
        emit dataChanged(index(0), index(count_ - 1));
    }
}

QVariant TabListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= window_->webViewTabs().size())
        return {};
    const WebViewModel& m = *window_->webViewTabs()[index.row()].model;
    const QString url = m.url() ? m.url()->toString() : QString();
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return m.title() && !m.title()->isEmpty() ? *m.title() : url;
    case UrlRole:
        return url;
    case IconRole: {
        const std::optional<QUrl> icon
            = address::iconFor(m.favicon() ? std::optional<QUrl>(m.favicon()->url) : std::nullopt, m.url());
        return icon ? icon->toString() : QString();
    }
    case IconImageRole: {
        const QString icon = data(index, IconRole).toString();
        wantIcon(icon);
        return icons_.value(icon);
    }
    case ScreenshotRole:
        return m.screenshot.value_or(QByteArray());
    case CurrentRole:
        return m.tabIndex() == window_->currentTabIndex();
    case IncognitoRole:
        return m.isIncognitoMode();
    default:
        return {};
    }
}

QSize TabCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return cell_;
}

QString TabCardDelegate::rowText(const QModelIndex& index) const
{
    return index.data(TabListModel::TitleRole).toString() + QLatin1Char('\n')
        + index.data(TabListModel::UrlRole).toString();
}

QList<DrawnRows::Part> TabCardDelegate::rowParts(const QRect& rowRect, const QModelIndex&) const
{
    return { { QStringLiteral("close"), closeRect(rowRect.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2)) } };
}

QRect TabCardDelegate::closeRect(const QRect& card)
{
    return { card.right() - 32, card.top() + (kHeaderHeight - 28) / 2, 28, 28 };
}

void TabCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
    // The faint shadow, then the card clipped to its corners.
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette::blackAlpha2);
    painter->drawRoundedRect(card.adjusted(-3, -3, 3, 3), 14, 14);
    QPainterPath clip;
    clip.addRoundedRect(card, 12, 12);
    painter->setClipPath(clip);
    painter->fillRect(card, palette::lightGrey);

    const bool current = index.data(TabListModel::CurrentRole).toBool();
    const bool incognito = index.data(TabListModel::IncognitoRole).toBool();
    const QRect header(card.left(), card.top(), card.width(), TabCardDelegate::kHeaderHeight);
    painter->fillRect(header, current ? palette::accent : incognito ? palette::black : palette::white);
    QColor strong = current || incognito ? palette::white : palette::black;
    QColor soft = strong;
    soft.setAlphaF(current || incognito ? 0.6 : 0.54);

    // The site icon; its first letter while none has loaded.
    const QRect icon(header.left() + 8, header.center().y() - 8, 16, 16);
    const QString iconUrl = index.data(TabListModel::IconRole).toString();
    const QPixmap siteIcon = index.data(TabListModel::IconImageRole).value<QPixmap>();
    if (!siteIcon.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(icon, siteIcon);
    } else if (!iconUrl.isEmpty()) {
        painter->setPen(soft);
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(icon);
        QFont small = option.font;
        small.setPixelSize(9);
        painter->setFont(small);
        painter->drawText(icon, Qt::AlignCenter, QUrl(iconUrl).host().left(1).toUpper());
    }
    const QRect texts(
        icon.right() + 6, header.top() + 4, closeRect(card).left() - icon.right() - 8, header.height() - 8);
    QFont font = option.font;
    font.setPixelSize(kit::FontSize::footnote);
    painter->setFont(font);
    painter->setPen(strong);
    const QFontMetrics fm(font);
    painter->drawText(QRect(texts.left(), texts.top(), texts.width(), texts.height() / 2),
        Qt::AlignLeft | Qt::AlignVCenter,
        fm.elidedText(index.data(TabListModel::TitleRole).toString(), Qt::ElideRight, texts.width()));
    painter->setPen(soft);
    font.setPixelSize(kit::FontSize::badge);
    painter->setFont(font);
    painter->drawText(QRect(texts.left(), texts.center().y(), texts.width(), texts.height() / 2),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(index.data(TabListModel::UrlRole).toString(), Qt::ElideRight, texts.width()));
    const QPoint c = closeRect(card).center();
    painter->setPen(QPen(soft, 1.8));
    painter->drawLine(c + QPoint(-5, -5), c + QPoint(5, 5));
    painter->drawLine(c + QPoint(-5, 5), c + QPoint(5, -5));

    const QByteArray shot = index.data(TabListModel::ScreenshotRole).toByteArray();
    const QRect body(card.left(), header.bottom() + 1, card.width(), card.bottom() - header.bottom());
    QImage image;
    if (!shot.isEmpty() && image.loadFromData(shot)) {
        // Covers the area, aligned top centre.
        const QImage scaled = image.scaled(body.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter->drawImage(
            body.topLeft(), scaled, QRect((scaled.width() - body.width()) / 2, 0, body.width(), body.height()));
    }
    painter->restore();
}

TabViewer::TabViewer(std::shared_ptr<WindowModel> window, std::function<void(int)> onTap,
    std::function<void(int)> onClose, QWidget* parent)
    : QListView(parent)
    , model_(new TabListModel(std::move(window), this))
    , onTap_(std::move(onTap))
    , onClose_(std::move(onClose))
{
    setObjectName(QStringLiteral("browser.viewer.grid"));
    setModel(model_);
    delegate_ = new TabCardDelegate(this);
    setItemDelegate(delegate_);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setContentsMargins(kGap / 2, kGap / 2, kGap / 2, kGap / 2);
}

void TabViewer::resizeEvent(QResizeEvent* event)
{
    const int cell = qMax(2 * kGap, (viewport()->width() - kGap) / 2);
    const QSize size(cell, int((cell - kGap) * kRatio) + kGap);
    delegate_->setCellSize(size);
    setGridSize(size);
    QListView::resizeEvent(event);
    doItemsLayout();
}

void TabViewer::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (!index.isValid())
        return;
    const QRect card = visualRect(index).adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
    if (TabCardDelegate::closeRect(card).contains(event->position().toPoint())) {
        if (onClose_)
            onClose_(index.row());
    } else if (onTap_) {
        onTap_(index.row());
    }
}

} // namespace browser
