#include "chat/messages/views/CVXMessagesInputToolbar.h"

#include "chat/face/EmojiUtil.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "ui/HostPalette.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>

namespace {

QPushButton* roundKey(const QString& name, const QString& glyph, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { border: 1.5px solid @grey35; border-radius: 15px; "
                                          "color: @grey35; font-size: 15px; background: @white; }"
                                          "QPushButton:pressed { background: @coolGrey92B; }")));
    return button;
}

} // namespace

QuoteContentView::QuoteContentView(QWidget* parent)
    : QWidget(parent)
{
}

void QuoteContentView::setLine(const QString& line)
{
    line_ = line;
    delete document_;
    QFont font = this->font();
    font.setPixelSize(13);
    document_ = EmojiUtil::documentFor(line, font, this);
    document_->setDocumentMargin(0);
    update();
}

void QuoteContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hostpalette::grey94);
    painter.drawRoundedRect(rect(), 4, 4);
    if (!document_)
        return;
    painter.setClipRect(rect().adjusted(6, 0, -6, 0));
    painter.translate(6, (height() - document_->size().height()) / 2);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, hostpalette::grey47);
    document_->documentLayout()->draw(&painter, context);
}

CVXMessagesInputToolbar::CVXMessagesInputToolbar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inputToolbar"));
    textView_ = new CVXMessagesComposerTextView(this);
    textView_->setObjectName(QStringLiteral("inputToolbar.composer"));
    left_ = roundKey(QStringLiteral("inputToolbar.voice"), QStringLiteral("◉"), this);
    left2_ = roundKey(QStringLiteral("inputToolbar.face"), QStringLiteral("☺"), this);
    right_ = roundKey(QStringLiteral("inputToolbar.more"), QStringLiteral("+"), this);
    quoteContent_ = new QuoteContentView(this);
    quoteContent_->setObjectName(QStringLiteral("inputToolbar.quote"));
    quoteCancel_ = new QPushButton(QStringLiteral("✕"), this);
    quoteCancel_->setObjectName(QStringLiteral("inputToolbar.quoteCancel"));
    quoteCancel_->setFocusPolicy(Qt::NoFocus);
    quoteCancel_->setFlat(true);
    connect(left_, &QPushButton::clicked, this, [this] {
        if (didPressLeftBarButton)
            didPressLeftBarButton();
    });
    connect(left2_, &QPushButton::clicked, this, [this] {
        if (didPressLeftBarButton2)
            didPressLeftBarButton2();
    });
    connect(right_, &QPushButton::clicked, this, [this] {
        if (didPressRightBarButton)
            didPressRightBarButton();
    });
    setQuoteContainer(0, 0);
}

void CVXMessagesInputToolbar::setQuoteContainer(qreal height, qreal bottomGap)
{
    quoteHeight_ = height;
    quoteGap_ = bottomGap;
    quoteContent_->setVisible(height > 0);
    quoteCancel_->setVisible(height > 0);
    place();
}

void CVXMessagesInputToolbar::setLeftButton2KeyboardStyle(bool keyboard)
{
    left2Keyboard_ = keyboard;
    left2_->setText(keyboard ? QStringLiteral("⌨") : QStringLiteral("☺"));
    if (leftButton2StyleChanged)
        leftButton2StyleChanged(keyboard);
}

void CVXMessagesInputToolbar::setKeyImage(QPushButton* key, const QImage& image, bool highlighted)
{
    static const char* const kNormal = "keyNormalImage";
    static const char* const kPressed = "keyPressedImage";
    key->setProperty(highlighted ? kPressed : kNormal, image);
    key->setText({});
    key->setIconSize(image.deviceIndependentSize().toSize());
    key->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    auto show = [key] {
        const QVariant pressed = key->property(kPressed);
        const QImage shown
            = key->isDown() && pressed.isValid() ? pressed.value<QImage>() : key->property(kNormal).value<QImage>();
        key->setIcon(QIcon(QPixmap::fromImage(shown)));
    };
    if (!key->property("keyImagesWired").toBool()) {
        key->setProperty("keyImagesWired", true);
        connect(key, &QPushButton::pressed, key, show);
        connect(key, &QPushButton::released, key, show);
    }
    show();
}

void CVXMessagesInputToolbar::resizeEvent(QResizeEvent*)
{
    place();
}

void CVXMessagesInputToolbar::place()
{
    const int w = width();
    const int top = 8;
    if (quoteHeight_ > 0) {
        quoteContent_->setGeometry(48, top, w - 48 - 48 - 30, int(quoteHeight_));
        quoteCancel_->setGeometry(w - 48 - 28, top, 26, int(quoteHeight_));
    }
    const int rowTop = top + int(quoteHeight_ + quoteGap_);
    const int rowBottom = height() - 8;
    left_->setGeometry(9, rowBottom - 32, 30, 30);
    textView_->setGeometry(48, rowTop, w - 48 - 86, qMax(20, rowBottom - rowTop));
    left2_->setGeometry(w - 78, rowBottom - 32, 30, 30);
    right_->setGeometry(w - 41, rowBottom - 32, 30, 30);
}

void CVXMessagesInputToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), hostpalette::grey97B);
    painter.fillRect(QRectF(0, 0, width(), 0.5), hostpalette::coolGrey86);
}
