#include "MyQrCardPage.h"

#include "Avatar.h"
#include "kit/BaseUIUtils.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "media/MediaAccess.h"
#include "media/QrCode.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace companions {
namespace {

constexpr int kCodeSide = 220;
constexpr int kQuietMargin = 10;
constexpr int kCodeAvatar = 46;
constexpr int kPosterRatio = 3;

// The QR code of the link with the user's avatar over its middle.
class StyledCode : public QWidget {
public:
    StyledCode(const QString& data, const QString& avatarUrl, const QString& name, const QString& key, QWidget* parent)
        : QWidget(parent)
        // Level H: at the lowest level the avatar over the middle leaves too
        // little of the code to read it back.
        , modules_(media::makeQrModules(data, media::QrLevel::H))
    {
        setObjectName(QStringLiteral("myQr.code"));
        setFixedSize(kCodeSide, kCodeSide);
        auto* ring = new kit::DecoratedBox(this);
        ring->setDecoration(kit::BoxDecoration { palette::white, palette::grey88, 1, kCodeAvatar / 2.0 + 2 });
        ring->setGeometry(
            (kCodeSide - kCodeAvatar) / 2 - 2, (kCodeSide - kCodeAvatar) / 2 - 2, kCodeAvatar + 4, kCodeAvatar + 4);
        auto* avatar = new CachedAvatar(kCodeAvatar, kCodeAvatar / 2.0, ring);
        avatar->setObjectName(QStringLiteral("myQr.codeAvatar"));
        avatar->setAvatar(avatarUrl, name, key);
        avatar->move(2, 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        MyQrPage::paintCode(painter, rect(), modules_);
    }

private:
    media::QrModules modules_;
};

bool inFinder(int x, int y, int width)
{
    const auto in = [](int v, int from) { return v >= from && v < from + 7; };
    return (in(x, 0) && in(y, 0)) || (in(x, width - 7) && in(y, 0)) || (in(x, 0) && in(y, width - 7));
}

} // namespace

QString MyQrPage::qrData(const QString& uid)
{
    return QStringLiteral("94qo_sparrowtalk://add_user/") + uid;
}

void MyQrPage::paintCode(QPainter& painter, const QRectF& area, const media::QrModules& modules)
{
    painter.save();
    painter.fillRect(area, palette::white);
    if (modules.width == 0) {
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF inner = area.adjusted(kQuietMargin, kQuietMargin, -kQuietMargin, -kQuietMargin);
    const double m = inner.width() / modules.width;
    const auto cell = [&](double x, double y) { return QPointF(inner.left() + x * m, inner.top() + y * m); };
    painter.setBrush(palette::grey20);
    for (int y = 0; y < modules.width; ++y)
        for (int x = 0; x < modules.width; ++x)
            if (modules.at(x, y) && !inFinder(x, y, modules.width))
                painter.drawEllipse(QRectF(cell(x + 0.05, y + 0.05), QSizeF(m * 0.9, m * 0.9)));
    // The finder patterns as rings around a round eye.
    for (const QPoint at : { QPoint(0, 0), QPoint(modules.width - 7, 0), QPoint(0, modules.width - 7) }) {
        const QPointF centre = cell(at.x() + 3.5, at.y() + 3.5);
        painter.setBrush(palette::blue58);
        painter.drawEllipse(centre, 3.5 * m, 3.5 * m);
        painter.setBrush(palette::white);
        painter.drawEllipse(centre, 2.5 * m, 2.5 * m);
        painter.setBrush(palette::blue58);
        painter.drawEllipse(centre, 1.5 * m, 1.5 * m);
    }
    painter.restore();
}

QImage QrPosterSaver::render(QWidget* poster)
{
    if (!poster || !poster->isVisible() || poster->size().isEmpty())
        return {};
    QImage image(poster->size() * kPosterRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPosterRatio);
    image.fill(palette::white);
    poster->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

std::optional<QString> QrPosterSaver::saveFromBoundary(QWidget* poster)
{
    if (!poster || !poster->isVisible())
        return QStringLiteral("Poster is not ready");
    const media::PhotoAccess access = media::photoAccess();
    if (access == media::PhotoAccess::DeniedBefore || access == media::PhotoAccess::DeniedNow)
        return QStringLiteral("Album permission denied");
    const QImage image = render(poster);
    if (image.isNull())
        return QStringLiteral("Failed to render poster");
    if (!media::saveToAlbum(image))
        return QStringLiteral("Failed to save image");
    return std::nullopt;
}

MyQrPage::MyQrPage(const QString& uid, const QString& nickname, const QString& avatarUrl, QWidget* parent)
    : TranslatedPage(parent)
    , uid_(uid)
    , nickname_(nickname)
    , avatarUrl_(avatarUrl)
{
    setObjectName(QStringLiteral("MyQrPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, palette::white);
    setPalette(pal);
    const QString key = uid_.isEmpty() ? QString() : userAvatarCacheKey(uid_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    title_ = kit::plainLabel(
        kit::textStyle(palette::text, kit::FontSize::title3, 600), this, Qt::AlignCenter, QStringLiteral("myQr.title"));
    kit::AppBarOptions options;
    options.titleChild = title_;
    column->addWidget(kit::BaseUIUtils::makeAppbar(this, options));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(24, 16, 24, 16);
    poster_ = new QWidget(content);
    poster_->setObjectName(QStringLiteral("myQr.poster"));
    poster_->setAutoFillBackground(true);
    poster_->setPalette(pal);
    auto* posterColumn = new QVBoxLayout(poster_);
    posterColumn->setContentsMargins(16, 16, 16, 16);
    posterColumn->setSpacing(10);
    auto* ring = new kit::DecoratedBox(poster_);
    ring->setDecoration(kit::BoxDecoration { palette::white, palette::grey88, 1, 40 });
    ring->setFixedSize(80, 80);
    auto* avatar = new CachedAvatar(72, 36, ring);
    avatar->setObjectName(QStringLiteral("myQr.avatar"));
    avatar->setAvatar(avatarUrl_, nickname_, key);
    avatar->move(4, 4);
    posterColumn->addWidget(ring, 0, Qt::AlignHCenter);
    name_ = kit::plainLabel(kit::textStyle(palette::text, kit::FontSize::title2, 700), poster_, Qt::AlignCenter,
        QStringLiteral("myQr.name"));
    posterColumn->addWidget(name_);
    id_ = kit::plainLabel(
        kit::textStyle(palette::grey60, kit::FontSize::subhead), poster_, Qt::AlignCenter, QStringLiteral("myQr.id"));
    posterColumn->addWidget(id_);
    posterColumn->addSpacing(6);
    posterColumn->addWidget(new StyledCode(qrData(uid_), avatarUrl_, nickname_, key, poster_), 0, Qt::AlignHCenter);
    posterColumn->addSpacing(6);
    auto* info = new kit::DecoratedBox(poster_);
    info->setDecoration(kit::BoxDecoration { palette::blue95, std::nullopt, 0, double(kit::Radius::box) });
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(12, 10, 12, 10);
    QLabel* icon = kit::plainLabel(kit::textStyle(palette::blue58, kit::FontSize::headline), info);
    icon->setText(QStringLiteral("ⓘ"));
    infoRow->addWidget(icon, 0, Qt::AlignTop);
    explanation_ = kit::plainLabel(
        kit::textStyle(palette::grey40, kit::FontSize::footnote), info, {}, QStringLiteral("myQr.explanation"));
    explanation_->setWordWrap(true);
    infoRow->addWidget(explanation_, 1);
    posterColumn->addWidget(info);
    contentColumn->addWidget(poster_);
    contentColumn->addStretch();
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(kit::css(palette::grey93)));
    column->addWidget(divider);
    auto* bottom = new QWidget(this);
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(24, 10, 24, 24);
    bottomColumn->setSpacing(10);
    hint_ = kit::plainLabel(
        kit::textStyle(palette::grey60, kit::FontSize::footnote), bottom, Qt::AlignCenter, QStringLiteral("myQr.hint"));
    hint_->setWordWrap(true);
    bottomColumn->addWidget(hint_);
    save_ = new QPushButton(bottom);
    save_->setObjectName(QStringLiteral("myQr.save"));
    save_->setFixedHeight(48);
    save_->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { background: @blue58; color: @white; border: none; "
                                      "border-radius: 24px; font-size: 16px; font-weight: 600; }")));
    connect(save_, &QPushButton::clicked, this, [this] { savePoster(); });
    bottomColumn->addWidget(save_);
    column->addWidget(bottom);
    retranslate();
}

void MyQrPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.text(QStringLiteral("myQr.title")));
    name_->setText(nickname_.isEmpty() ? s.text(QStringLiteral("ownProfile.noNickname")) : nickname_);
    id_->setText(s.text(QStringLiteral("myQr.idLine"))
            .replace(QStringLiteral("{0}"), s.text(QStringLiteral("myQr.id")))
            .replace(QStringLiteral("{1}"), uid_));
    explanation_->setText(s.text(QStringLiteral("myQr.explanation")));
    hint_->setText(s.text(QStringLiteral("myQr.saveHint")));
    save_->setText(s.text(saving_ ? QStringLiteral("myQr.saving") : QStringLiteral("myQr.save")));
}

void MyQrPage::savePoster()
{
    if (saving_)
        return;
    saving_ = true;
    retranslate();
    const std::optional<QString> failure = QrPosterSaver::saveFromBoundary(poster_);
    const shell::AppStrings s = shell::S(this);
    if (failure) {
        Log::warn(QStringLiteral("【我的二维码】保存海报失败: ") + *failure);
        kit::showToast(this, s.text(QStringLiteral("myQr.saveFailed")), kit::ToastKind::error);
    } else {
        kit::showToast(this, s.text(QStringLiteral("myQr.saved")), kit::ToastKind::success);
    }
    saving_ = false;
    retranslate();
}

} // namespace companions
