#include "VoiceRoomBackgroundPicker.h"

#include "VoiceRoomBackground.h"
#include "VoiceRoomBgEffect.h"
#include "VoiceRoomPageState.h"
#include "VoiceRoomSheet.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace voiceroom {
namespace {

QString text(const char* key)
{
    return shell::S().text(QLatin1String("voiceroom.b.") + QLatin1String(key));
}

// The pink frame and check over the current choice's picture.
class Mark : public QWidget {
public:
    explicit Mark(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
        QColor cover = palette::black;
        cover.setAlphaF(0.3f);
        p.setPen(QPen(palette::voiceRoomB::pink, 2.5));
        p.setBrush(cover);
        p.drawRoundedRect(box, 10, 10);
        p.setPen(palette::white);
        QFont f = p.font();
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("✓"));
    }
};

// A colour swatch.
class Swatch : public QWidget {
public:
    Swatch(QColor colour, QWidget* parent)
        : QWidget(parent)
        , colour_(colour)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette::whiteAlpha20, 1));
        p.setBrush(colour_);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    QColor colour_;
};

// A tile: its picture over its label; a tap chooses it.
class Tile : public QWidget {
public:
    Tile(QWidget* picture, QSize size, const QString& label, bool marked, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , onTap_(std::move(onTap))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto* box = new QWidget(this);
        box->setFixedSize(size);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setParent(box);
        picture->setGeometry(box->rect());
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (marked)
            new Mark(box);
        column->addWidget(box, 0, Qt::AlignHCenter);
        auto* name = new QLabel(label, this);
        name->setAlignment(Qt::AlignCenter);
        name->setStyleSheet(
            palette::sheet(marked ? QStringLiteral("color: @voiceRoomB.pink; font-weight: bold; font-size: 11px;")
                                  : QStringLiteral("color: @whiteAlpha75; font-size: 11px;")));
        column->addWidget(name);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

} // namespace

VoiceRoomBackgroundPicker::VoiceRoomBackgroundPicker(VoiceRoomPageState* page, QWidget* parent)
    : QWidget(parent)
    , page_(page)
{
    setObjectName(QStringLiteral("voiceRoomBackground.picker"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(
        QStringLiteral("#voiceRoomBackground\\.picker { background: @voiceRoomB.sheet; border-top-left-radius: 20px; "
                       "border-top-right-radius: 20px; }")));
    pickImage = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.png *.jpg *.jpeg *.webp"));
    };
    const std::optional<QString> colour = page ? page->_bgColor : std::nullopt;
    const std::optional<QString> image = page ? page->_bgImage : std::nullopt;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 20);
    column->setSpacing(8);
    auto heading = [this, column](const QString& content, const QString& style) {
        auto* label = new QLabel(content, this);
        label->setStyleSheet(style);
        column->addWidget(label);
    };
    heading(text("bgTitle"), palette::sheet(QStringLiteral("color: @white; font-size: 17px; font-weight: bold;")));
    heading(text("bgSubtitle"), palette::sheet(QStringLiteral("color: @whiteAlpha50; font-size: 12px;")));
    heading(
        text("bgEffects"), palette::sheet(QStringLiteral("color: @whiteAlpha86; font-size: 14px; font-weight: bold;")));

    auto* effects = new QGridLayout;
    effects->setSpacing(8);
    int i = 0;
    // An effect is marked when no image covers it; a colour only when there is no image at all.
    const bool noImage = !image || image->isEmpty();
    for (const BgEffectPreset& preset : voiceRoomBgPresets()) {
        const QString value = QStringLiteral("preset:") + preset.id;
        const bool marked = noImage && colour == value;
        auto* tile = new Tile(
            new VoiceRoomBgEffect(preset.id), QSize(58, 72), shell::S().text(preset.label), marked,
            [this, value] { choose(std::nullopt, value); }, this);
        tile->setObjectName(QStringLiteral("voiceRoomBackground.preset.") + preset.id);
        if (marked)
            marked_.append(tile->objectName());
        effects->addWidget(tile, i / 5, i % 5);
        ++i;
    }
    column->addLayout(effects);

    heading(
        text("bgColours"), palette::sheet(QStringLiteral("color: @whiteAlpha86; font-size: 14px; font-weight: bold;")));
    auto* colours = new QGridLayout;
    colours->setSpacing(8);
    i = 0;
    for (const BgSolidColour& solid : voiceRoomBgColours()) {
        const QString value = solid.value();
        const bool marked = !image && colour == value;
        auto* tile = new Tile(
            new Swatch(solid.color, nullptr), QSize(48, 48), shell::S().text(solid.label), marked,
            [this, value] { choose(std::nullopt, value); }, this);
        tile->setObjectName(QStringLiteral("voiceRoomBackground.colour%1").arg(i));
        if (marked)
            marked_.append(tile->objectName());
        colours->addWidget(tile, i / 6, i % 6);
        ++i;
    }
    column->addLayout(colours);

    auto* upload = new QPushButton(QStringLiteral("🖼 ") + text("bgUpload"), this);
    upload->setObjectName(QStringLiteral("voiceRoomBackground.upload"));
    upload->setFixedHeight(40);
    upload->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { color: @white; background: @whiteAlpha11; "
                                                        "border: 1px dashed @whiteAlpha35; border-radius: 12px; }")));
    connect(upload, &QPushButton::clicked, this, [this] { this->upload(); });
    column->addWidget(upload);
}

QStringList VoiceRoomBackgroundPicker::marked() const
{
    return marked_;
}

QSize VoiceRoomBackgroundPicker::sizeHint() const
{
    return QSize(390, std::min(QWidget::sizeHint().height(), int(844 * 0.7)));
}

void VoiceRoomBackgroundPicker::choose(std::optional<QString> url, std::optional<QString> colour)
{
    QPointer<VoiceRoomPageState> page = page_;
    closeVoiceRoomSheet(this);
    applyVoiceRoomBackground(page, url, colour);
}

QCoro::Task<void> VoiceRoomBackgroundPicker::upload()
{
    QPointer<VoiceRoomPageState> page = page_;
    const QString path = pickImage ? pickImage() : QString();
    closeVoiceRoomSheet(this);
    if (!path.isEmpty())
        co_await uploadVoiceRoomBackground(page, path);
}

QCoro::Task<void> uploadVoiceRoomBackground(QPointer<VoiceRoomPageState> page, QString path)
{
    if (!page)
        co_return;
    emit page->message(text("bgUploading"));
    const std::optional<QString> url = co_await page->api().uploadVoiceRoomBgImage(path);
    if (!page)
        co_return;
    if (!url || url->isEmpty()) {
        emit page->message(text("bgUploadFailed"));
        co_return;
    }
    co_await applyVoiceRoomBackground(page, *url, std::nullopt);
}

void openVoiceRoomBackgroundPicker(VoiceRoomPageState* page, QWidget* context)
{
    if (!page || page->meetingId().isEmpty() || !page->_isHost())
        return;
    showVoiceRoomSheet(context, new VoiceRoomBackgroundPicker(page));
}

} // namespace voiceroom
