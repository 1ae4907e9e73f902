#include "VoiceRoomBackgroundPicker.h"

#include "VoiceRoomBackground.h"
#include "VoiceRoomBgEffect.h"
#include "VoiceRoomPageState.h"
#include "VoiceRoomSheet.h"
#include "kit/Palette.h"
#include "os/Timer.h"
#include "shell/AppStrings.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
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

// An uploaded picture: the network image filling its square (a broken
// picture mark until it loads, or when it cannot); a tap applies it, a press
// held for half a second asks to forget it.
class Thumb : public QWidget {
public:
    static constexpr qint64 kLongPressMs = 500;
    Thumb(const QString& url, bool marked, std::function<void()> onTap, std::function<void()> onLongPress,
        QWidget* parent)
        : QWidget(parent)
        , onTap_(std::move(onTap))
        , onLongPress_(std::move(onLongPress))
    {
        setFixedSize(104, 104);
        if (marked)
            new Mark(this);
        press_.setCallback([this] {
            held_ = true;
            if (onLongPress_)
                onLongPress_();
        });
        load(url);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 10, 10);
        p.setClipPath(clip);
        p.fillRect(rect(), palette::whiteAlpha11);
        if (image_.isNull()) {
            p.setPen(palette::whiteAlpha50);
            QFont f = p.font();
            f.setPixelSize(22);
            p.setFont(f);
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("⊘"));
            return;
        }
        const QSize scaled = image_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled), image_);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        held_ = false;
        press_.start(kLongPressMs, false);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        press_.stop();
        if (event->button() == Qt::LeftButton && !held_ && rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }

private:
    QCoro::Task<void> load(QString url)
    {
        QPointer<Thumb> self(this);
        const QImage image = co_await fetchVoiceRoomImage(url);
        if (!self)
            co_return;
        image_ = image;
        update();
    }

    std::function<void()> onTap_, onLongPress_;
    Timer press_;
    bool held_ = false;
    QImage image_;
};

// "删除背景": yields true for the delete button.
QWidget* deleteDialog()
{
    auto* dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("voiceRoomBackground.deleteDialog"));
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setFixedWidth(300);
    dialog->setStyleSheet(palette::sheet(QStringLiteral(
        "#voiceRoomBackground\\.deleteDialog { background: @voiceRoomB.sheet; border-radius: 14px; } "
        "QLabel { color: @white; } QPushButton { color: @white; background: @whiteAlpha11; border: none; "
        "border-radius: 10px; padding: 8px; }")));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    auto* title = new QLabel(text("bgDeleteTitle"), dialog);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    column->addWidget(title);
    auto* body = new QLabel(text("bgDeleteText"), dialog);
    body->setWordWrap(true);
    column->addWidget(body);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(text("bgDeleteCancel"), dialog);
    cancel->setObjectName(QStringLiteral("voiceRoomBackground.deleteCancel"));
    auto* confirm = new QPushButton(text("bgDeleteConfirm"), dialog);
    confirm->setObjectName(QStringLiteral("voiceRoomBackground.deleteConfirm"));
    confirm->setStyleSheet(palette::sheet(QStringLiteral("color: @voiceRoomB.errorRed;")));
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog, false); });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    return dialog;
}

} // namespace

VoiceRoomBackgroundPicker::VoiceRoomBackgroundPicker(
    VoiceRoomPageState* page, QList<VoiceRoomBgHistoryItem> history, QWidget* parent)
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

    if (history.isEmpty())
        return;
    heading(text("bgHistoryTitle"),
        palette::sheet(QStringLiteral("color: @whiteAlpha86; font-size: 14px; font-weight: bold;")));
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    grid->setAlignment(Qt::AlignLeft);
    for (int n = 0; n < history.size(); ++n) {
        const QString url = history.at(n).url;
        const bool marked = image && *image == url;
        auto* thumb = new Thumb(
            url, marked, [this, url] { choose(url, std::nullopt); }, [this, url] { confirmDelete(url); }, this);
        thumb->setObjectName(QStringLiteral("voiceRoomBackground.history%1").arg(n));
        if (marked)
            marked_.append(thumb->objectName());
        grid->addWidget(thumb, n / 3, n % 3);
    }
    column->addLayout(grid);
    heading(text("bgHistoryHint"), palette::sheet(QStringLiteral("color: @whiteAlpha50; font-size: 11px;")));
}

QCoro::Task<void> VoiceRoomBackgroundPicker::confirmDelete(QString url)
{
    QPointer<VoiceRoomBackgroundPicker> self(this);
    QPointer<VoiceRoomPageState> page = page_;
    // The room page the sheet was opened over.
    QPointer<QWidget> context = page ? qobject_cast<QWidget*>(page->parent()) : nullptr;
    const QVariant answer = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), deleteDialog(), false, 0);
    if (!answer.toBool())
        co_return;
    auto history = VoiceRoomBgHistoryService::instance();
    co_await history->deleteItem(url);
    if (!page || !page->mounted())
        co_return;
    if (self)
        closeVoiceRoomSheet(self);
    co_await showVoiceRoomBackgroundPicker(page, context);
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
    auto history = VoiceRoomBgHistoryService::instance();
    co_await history->recordUrl(*url);
    if (page)
        co_await applyVoiceRoomBackground(page, *url, std::nullopt);
}

QCoro::Task<void> showVoiceRoomBackgroundPicker(QPointer<VoiceRoomPageState> page, QPointer<QWidget> context)
{
    if (!page || page->meetingId().isEmpty() || !page->_isHost())
        co_return;
    auto history = VoiceRoomBgHistoryService::instance();
    QList<VoiceRoomBgHistoryItem> items = co_await history->loadHistory();
    if (!page || !page->mounted() || !context)
        co_return;
    showVoiceRoomSheet(context, new VoiceRoomBackgroundPicker(page, std::move(items)));
}

void openVoiceRoomBackgroundPicker(VoiceRoomPageState* page, QWidget* context)
{
    showVoiceRoomBackgroundPicker(page, context);
}

} // namespace voiceroom
