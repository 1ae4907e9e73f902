#include "VoiceRoomChatView.h"

#include "VoiceRoomPageState.h"
#include "VoiceRoomPageWidgets.h"
#include "companions/Avatar.h"
#include "kit/Palette.h"
#include "os/Clock.h"
#include "shell/AppStrings.h"
#include "ui/TextLimit.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

namespace voiceroom {
namespace {

constexpr int kAvatar = 22;
constexpr int kListHeight = 300;
constexpr int kBubblePad = 8;

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

QColor roleColour(ChatRole role)
{
    switch (role) {
    case ChatRole::Host:
        return palette::voiceRoomB::gold;
    case ChatRole::Seated:
        return palette::voiceRoomB::blue;
    case ChatRole::Audience:
        break;
    }
    return palette::voiceRoomB::pink;
}

// The bubble's one flowing text: badge, name in the role colour, content.
void fillLine(QTextDocument& doc, const ChatLineLook& look, const QString& content, int width)
{
    doc.setDocumentMargin(0);
    doc.setTextWidth(width);
    QString html;
    if (look.role == ChatRole::Host)
        html += QStringLiteral("<span style=\"background:%1; color:%2; font-size:10px;\">&nbsp;%3&nbsp;</span> ")
                    .arg(QColor(palette::voiceRoomB::gold).name(), QColor(palette::voiceRoomB::panel).name(),
                        shell::S().text(QStringLiteral("voiceroom.b.hostBadge")).toHtmlEscaped());
    html += QStringLiteral("<span style=\"color:%1; font-size:12px; font-weight:600;\">%2&nbsp;&nbsp;</span>")
                .arg(roleColour(look.role).name(), look.name.toHtmlEscaped());
    html += QStringLiteral("<span style=\"color:%1; font-size:13px;\">%2</span>")
                .arg(QColor(palette::white).name(), content.toHtmlEscaped());
    doc.setHtml(html);
}

int lineLimit(const QFontMetrics& fm)
{
    return 5 * fm.lineSpacing() + 2;
}

// A user's picture is cached under the user's key (none without an id).
QString avatarKey(const QString& userId)
{
    return userId.isEmpty() ? QString() : companions::userAvatarCacheKey(userId);
}

} // namespace

VoiceRoomChatModel::VoiceRoomChatModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void VoiceRoomChatModel::setMessages(
    const QList<VoiceRoomMessage>& messages, const std::optional<VoiceRoomSnapshot>& snapshot)
{
    QList<ChatLineLook> looks;
    for (const VoiceRoomMessage& m : messages)
        looks.append(chatLineLook(m, snapshot));
    bool same = messages == messages_ && looks.size() == looks_.size();
    for (int i = 0; same && i < looks.size(); ++i)
        same = looks[i].role == looks_[i].role && looks[i].name == looks_[i].name;
    if (same)
        return;
    beginResetModel();
    messages_ = messages;
    looks_ = looks;
    endResetModel();
}

int VoiceRoomChatModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(messages_.size());
}

QVariant VoiceRoomChatModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= messages_.size())
        return {};
    if (role == Qt::DisplayRole || role == ContentRole)
        return messages_[index.row()].content;
    return {};
}

void VoiceRoomChatDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const VoiceRoomChatModel*>(index.model());
    const ChatLineLook& look = model->look(index.row());
    const QString content = model->message(index.row()).content;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect.adjusted(0, 3, 0, -3);
    if (look.system) {
        QFont f = option.font;
        f.setPixelSize(12);
        p->setFont(f);
        const QFontMetrics fm(f);
        const int w = std::min(r.width(), fm.horizontalAdvance(content) + 24);
        const QRect pill(r.left() + (r.width() - w) / 2, r.top(), w, r.height());
        p->setPen(Qt::NoPen);
        p->setBrush(alpha(palette::voiceRoomB::pink, 0.18));
        p->drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        p->setPen(palette::voiceRoomB::systemLine);
        p->drawText(pill, Qt::AlignCenter, fm.elidedText(content, Qt::ElideRight, w - 16));
        p->restore();
        return;
    }
    const int textWidth = r.width() - kAvatar - 6 - 2 * kBubblePad;
    QTextDocument doc;
    doc.setDefaultFont(option.font);
    fillLine(doc, look, content, textWidth);
    const int textHeight = std::min(int(doc.size().height()), lineLimit(QFontMetrics(option.font)));
    const int bubbleWidth = int(doc.idealWidth()) + 2 * kBubblePad;
    const QRect bubble(r.left() + kAvatar + 6, r.top(), bubbleWidth, textHeight + 2 * kBubblePad - 2);
    const VoiceRoomMessage& message = model->message(index.row());
    paintRoomAvatar(*p, QRectF(r.left(), bubble.bottom() - kAvatar, kAvatar, kAvatar), option.widget,
        message.avatar.trimmed(), look.name, avatarKey(message.userId));
    p->setPen(Qt::NoPen);
    p->setBrush(alpha(palette::black, 0.45));
    p->drawRoundedRect(bubble, 14, 14);
    p->translate(bubble.left() + kBubblePad, bubble.top() + kBubblePad - 1);
    p->setClipRect(QRect(0, 0, textWidth, textHeight));
    doc.drawContents(p);
    p->restore();
}

QSize VoiceRoomChatDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const VoiceRoomChatModel*>(index.model());
    const ChatLineLook& look = model->look(index.row());
    const int width = option.rect.width() > 0 ? option.rect.width() : 280;
    if (look.system)
        return QSize(width, 28);
    QTextDocument doc;
    doc.setDefaultFont(option.font);
    fillLine(doc, look, model->message(index.row()).content, width - kAvatar - 6 - 2 * kBubblePad);
    const int textHeight = std::min(int(doc.size().height()), lineLimit(QFontMetrics(option.font)));
    return QSize(width, std::max(kAvatar, textHeight + 2 * kBubblePad - 2) + 6);
}

VoiceRoomChatOverlay::VoiceRoomChatOverlay(VoiceRoomPageState* page, QWidget* parent)
    : QWidget(parent)
    , page_(page)
    , model_(new VoiceRoomChatModel(this))
    , list_(new QListView(this))
{
    setObjectName(QStringLiteral("voiceRoomChat.overlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    list_->setObjectName(QStringLiteral("voiceRoomChat.list"));
    list_->setModel(model_);
    list_->setItemDelegate(new VoiceRoomChatDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setUniformItemSizes(false);
    list_->setResizeMode(QListView::Adjust);
    list_->viewport()->setAutoFillBackground(false);
    repaintOnAvatars(list_->viewport());
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    if (page) {
        connect(page, &VoiceRoomPageState::changed, this, &VoiceRoomChatOverlay::refresh);
        connect(page, &VoiceRoomPageState::scrollChatRequested, this, [this](bool) { list_->scrollToBottom(); });
    }
    refresh();
}

void VoiceRoomChatOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void VoiceRoomChatOverlay::place()
{
    // 300 points high and 78% of the width, at the bottom left of the body.
    const int w = int(width() * 0.78);
    const int h = std::min(kListHeight, height());
    list_->setGeometry(12, height() - h, w, h);
    setMask(QRegion(list_->geometry()));
    refreshOverflow();
}

void VoiceRoomChatOverlay::refresh()
{
    const QList<VoiceRoomMessage> messages
        = page_ && page_->_snapshot ? page_->_snapshot->messages : QList<VoiceRoomMessage>();
    model_->setMessages(messages, page_ ? page_->_snapshot : std::nullopt);
    list_->setVisible(!messages.isEmpty());
    // With nothing to show the layer lets every touch through to the room.
    setAttribute(Qt::WA_TransparentForMouseEvents, messages.isEmpty());
    // The overflow is known once the list has laid its rows out.
    QTimer::singleShot(0, this, &VoiceRoomChatOverlay::refreshOverflow);
}

void VoiceRoomChatOverlay::refreshOverflow()
{
    const bool overflowing = list_->verticalScrollBar()->maximum() > 1;
    if (overflowing == overflowing_)
        return;
    overflowing_ = overflowing;
    // The top fades: transparent at the edge, opaque from 22% of the box.
    if (overflowing_) {
        QLinearGradient fade(0, 0, 0, list_->height());
        fade.setColorAt(0, Qt::transparent);
        fade.setColorAt(0.22, palette::black);
        auto* effect = new QGraphicsOpacityEffect(list_);
        effect->setOpacity(1.0);
        effect->setOpacityMask(QBrush(fade));
        list_->setGraphicsEffect(effect);
    } else {
        list_->setGraphicsEffect(nullptr);
    }
    list_->viewport()->update();
}

VoiceRoomSystemNotices::VoiceRoomSystemNotices(VoiceRoomPageState* page, QWidget* parent)
    : QWidget(parent)
    , page_(page)
{
    setObjectName(QStringLiteral("voiceRoomChat.notices"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    repaintOnAvatars(this);
    // The fade-out of each notice is drawn from the clock.
    fade_.setCallback([this] {
        if (page_ && !page_->_systemNotices.isEmpty())
            update();
    });
    fade_.start(100);
    if (page)
        connect(page, &VoiceRoomPageState::changed, this, qOverload<>(&QWidget::update));
}

void VoiceRoomSystemNotices::paintEvent(QPaintEvent*)
{
    if (!page_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    const QFontMetrics fm(f);
    const qint64 now = Clock::current().nowMs();
    const int columnWidth = int(width() * 0.72);
    // Above the chat list (300 points at the bottom).
    int y = height() - kListHeight - 12 - int(page_->_systemNotices.size()) * 34;
    for (const VoiceRoomMessage& notice : page_->_systemNotices) {
        const double opacity = noticeOpacity(notice.createdAt, now);
        p.setOpacity(opacity);
        const bool plain = notice.userId == QLatin1String("system");
        const int textLeft = plain ? 12 : 12 + kAvatar + 6;
        const int w = std::min(columnWidth, textLeft + fm.horizontalAdvance(notice.content) + 12);
        const QRect pill(12, y, w, 30);
        p.setPen(plain ? Qt::NoPen : QPen(alpha(palette::white, 0.12), 1));
        p.setBrush(alpha(palette::black, plain ? 0.45 : 0.55));
        p.drawRoundedRect(pill, 15, 15);
        if (!plain)
            paintRoomAvatar(p, QRectF(pill.left() + 4, pill.top() + 4, kAvatar, kAvatar), this, notice.avatar.trimmed(),
                notice.nickname.isEmpty() ? notice.userId : notice.nickname, avatarKey(notice.userId));
        p.setFont(f);
        p.setPen(plain ? palette::voiceRoomB::noticeText : palette::voiceRoomB::userNoticeText);
        const QRect text = pill.adjusted(textLeft, 0, -10, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(notice.content, Qt::ElideRight, text.width()));
        y += 34;
    }
}

VoiceRoomChatComposer::VoiceRoomChatComposer(VoiceRoomChat* chat, QWidget* parent)
    : QWidget(parent)
    , chat_(chat)
    , bar_(new QWidget(this))
    , input_(new QLineEdit(bar_))
    , send_(new QPushButton(bar_))
{
    setObjectName(QStringLiteral("voiceRoomChat.composer"));
    bar_->setObjectName(QStringLiteral("voiceRoomChat.bar"));
    bar_->setAutoFillBackground(true);
    QPalette barPalette = bar_->palette();
    barPalette.setColor(QPalette::Window, palette::voiceRoomB::sheet);
    bar_->setPalette(barPalette);
    input_->setObjectName(QStringLiteral("voiceRoomChat.input"));
    TextLimit::limit(input_, VoiceRoomChat::kMaxLength);
    input_->setPlaceholderText(shell::S().text(QStringLiteral("voiceroom.b.chatHint")));
    input_->setStyleSheet(palette::sheet(
        QStringLiteral("QLineEdit { background: @voiceRoomB.slate; color: @white; border: none; border-radius: 18px; "
                       "padding: 0 14px; font-size: 14px; }")));
    input_->setFixedHeight(36);
    send_->setObjectName(QStringLiteral("voiceRoomChat.send"));
    send_->setFixedSize(60, 36);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(input_, 1);
    row->addWidget(send_);
    connect(input_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (chat_)
            chat_->setText(text);
    });
    // The keyboard's send key works in every state; the button only when allowed.
    connect(input_, &QLineEdit::returnPressed, this, &VoiceRoomChatComposer::send);
    connect(send_, &QPushButton::clicked, this, [this] {
        if (chat_ && !chat_->sending() && !chat_->mutedForAudience())
            send();
    });
    if (chat) {
        connect(chat, &VoiceRoomChat::changed, this, &VoiceRoomChatComposer::refresh);
        if (chat->page())
            connect(chat->page(), &VoiceRoomPageState::changed, this, &VoiceRoomChatComposer::refresh);
    }
    refresh();
}

void VoiceRoomChatComposer::send()
{
    if (chat_)
        chat_->sendMessage();
}

void VoiceRoomChatComposer::refresh()
{
    if (!chat_)
        return;
    setVisible(chat_->composerOpen());
    if (input_->text() != chat_->text())
        input_->setText(chat_->text());
    const bool blocked = chat_->sending() || chat_->mutedForAudience();
    send_->setText(chat_->sending() ? QString() : shell::S().text(QStringLiteral("voiceroom.b.chatSend")));
    send_->setEnabled(!blocked);
    send_->setStyleSheet(palette::sheet(blocked
            ? QStringLiteral("QPushButton { background: @voiceRoomB.slate; color: @white; border: none; "
                             "border-radius: 18px; font-size: 14px; }")
            : QStringLiteral("QPushButton { background: @voiceRoomB.pink; color: @white; border: none; "
                             "border-radius: 18px; font-size: 14px; }")));
    if (chat_->composerOpen() && isVisible())
        input_->setFocus();
}

void VoiceRoomChatComposer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    bar_->setGeometry(0, height() - 52, width(), 52);
}

void VoiceRoomChatComposer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), height() - bar_->height()), alpha(palette::black, 0.4));
}

void VoiceRoomChatComposer::mousePressEvent(QMouseEvent* event)
{
    // A tap on the dimmed area closes the composer; the text stays.
    if (chat_ && event->position().y() < height() - bar_->height())
        chat_->dismissComposer();
}

} // namespace voiceroom
