#include "FriendMomentsPage.h"

#include "Avatar.h"
#include "CompanionRows.h"
#include "CompanionValues.h"
#include "kit/CustomPop.h"
#include "kit/ElidedLabel.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "media/MediaPlayer.h"
#include "media/SoundOutput.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace companions {
namespace {

// The photos one at a time on black, from the tapped one; a tap closes it.
class PhotoViewer : public QWidget {
public:
    PhotoViewer(QStringList urls, const QString& start, QWidget* parent)
        : QWidget(parent)
        , urls_(std::move(urls))
        , index_(std::max<int>(0, int(urls_.indexOf(start))))
    {
        setObjectName(QStringLiteral("friendMoments.viewer"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, palette::black);
        setPalette(pal);
        auto* column = new QVBoxLayout(this);
        counter_ = kit::plainLabel(kit::textStyle(palette::white, kit::FontSize::headline), this, Qt::AlignRight,
            QStringLiteral("friendMoments.viewerCounter"));
        column->addWidget(counter_);
        picture_ = new CachedAvatar(360, 1, this);
        column->addWidget(picture_, 1, Qt::AlignCenter);
        show(index_);
    }
    void show(int i)
    {
        index_ = i;
        if (urls_.isEmpty())
            return;
        picture_->setAvatar(urls_.at(i), QString(), urls_.at(i), true);
        counter_->setText(QStringLiteral("%1 / %2").arg(i + 1).arg(urls_.size()));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressX_ = event->position().x(); }
    // A swipe pages through the photos; a tap closes the viewer.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const double dx = event->position().x() - pressX_;
        if (std::abs(dx) < kSwipe) {
            kit::CustomPop::pop(this);
            return;
        }
        const int next = index_ + (dx < 0 ? 1 : -1);
        if (next >= 0 && next < urls_.size())
            show(next);
    }

private:
    static constexpr double kSwipe = 40;
    double pressX_ = 0;
    QStringList urls_;
    int index_;
    QLabel* counter_;
    CachedAvatar* picture_;
};

} // namespace

FriendMomentsPage::FriendMomentsPage(
    QString shownName, QString whatsUp, QString avatarUrl, QVariantList photos, QVariantList voices, QWidget* parent)
    : CompanionPage(QStringLiteral("friendMoments"), QStringLiteral("friendinfo"), Back::popOrFalse, parent)
    , name_(std::move(shownName))
    , whatsUp_(std::move(whatsUp))
    , avatarUrl_(std::move(avatarUrl))
    , photos_(std::move(photos))
    , voices_(std::move(voices))
    , feed_(MomentsFeed::build(photos_, voices_))
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    setAutoFillBackground(true);
    QVBoxLayout* column = startColumn();
    auto* header = new kit::DecoratedBox(this);
    header->setDecoration(kit::BoxDecoration { theme.white(), std::nullopt, 0, 0 });
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 16, 16, 16);
    auto* texts = new QVBoxLayout();
    auto* name = new kit::ElidedLabel(name_, header);
    name->setObjectName(QStringLiteral("friendMoments.name"));
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name->setStyleSheet(kit::textStyle(theme.mainText(), kit::FontSize::title3, 700));
    QLabel* what = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::subhead), header,
        Qt::AlignRight, QStringLiteral("friendMoments.whatsUp"));
    what->setText(whatsUp_);
    what->setWordWrap(true);
    what->setVisible(!whatsUp_.isEmpty());
    texts->addWidget(name);
    texts->addWidget(what);
    headerRow->addLayout(texts, 1);
    auto* avatar = new CachedAvatar(80, 8, header);
    avatar->setAvatar(avatarUrl_, name_, QString());
    headerRow->addWidget(avatar);
    column->addWidget(header);
    list_ = new CompanionListView(QStringLiteral("friendMoments.list"), this);
    column->addWidget(list_, 1);
    connect(list_, &CompanionListView::tapped, this, [this](int row, int) {
        if (row < 0 || row >= feed_.size())
            return;
        const MomentItem& item = feed_.at(row);
        const QString url = text(item.map, "url");
        if (item.kind == QLatin1String("photo")) {
            if (!url.isEmpty())
                viewFullscreen(url);
        } else if (!url.isEmpty() && loadingKey_ != item.key()) {
            toggleVoice(item.key(), url);
        }
    });
    retranslate();
}

FriendMomentsPage::~FriendMomentsPage()
{
    if (player_)
        player_->stop();
}

// The host program chose the media backend before any engine ran.
media::MediaPlayer* FriendMomentsPage::player()
{
    if (!player_) {
        using Player = media::MediaPlayer;
        player_ = new Player(this);
        connect(player_, &Player::playbackStateChanged, this, [this](Player::State state) {
            playing_ = state == Player::State::Playing;
            refresh();
        });
        connect(player_, &Player::mediaStatusChanged, this, [this](Player::Status status) {
            if (status == Player::Status::End) {
                playing_ = false;
                playingKey_.reset();
                refresh();
            }
        });
    }
    return player_;
}

QCoro::Task<void> FriendMomentsPage::toggleVoice(QString key, QString url)
{
    if (loadingKey_ == key)
        co_return;
    if (playingKey_ == key && playing_) {
        player()->pause();
        co_return;
    }
    // Never a player without an output: the user is told why nothing sounds.
    if (!media::soundOutput()) {
        showMessage(shell::S(this).momentsCannotPlaySound(), true);
        co_return;
    }
    if (playingKey_ && playingKey_ != key)
        player()->stop();
    loadingKey_ = key;
    refresh();
    QPointer<FriendMomentsPage> self(this);
    // The host downloads the voice to a local file; without one the address plays directly.
    const veneer::MethodResponse r = co_await ask(QStringLiteral("downloadVoiceFile"), url);
    if (!self)
        co_return;
    const bool local = r.isSuccess() && r.value.typeId() == QMetaType::QString && !r.value.toString().isEmpty();
    player()->setSource(local ? QUrl::fromLocalFile(r.value.toString()) : QUrl(url));
    player()->play();
    playingKey_ = key;
    loadingKey_.reset();
    refresh();
}

void FriendMomentsPage::viewFullscreen(const QString& url)
{
    if (shell::Navigator* nav = navigator())
        nav->push(new PhotoViewer(MomentsFeed::photoUrls(photos_), url, nav));
}

void FriendMomentsPage::retranslate()
{
    title_->setText(name_);
    refresh();
}

void FriendMomentsPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    QList<ListRow> rows;
    if (feed_.isEmpty()) {
        rows.append(emptyRow(s.momentsEmpty()));
    }
    for (int i = 0; i < feed_.size(); ++i) {
        const MomentItem& item = feed_.at(i);
        ListRow row = makeRow(QStringLiteral("moment:%1").arg(i), Row::Kinds::Person);
        row.set(Row::Title, item.dateLabel);
        if (item.kind == QLatin1String("photo")) {
            const QString url = text(item.map, "url");
            if (!url.isEmpty()) {
                row.set(Row::AvatarUrl, url);
                row.set(Row::AvatarKey, url);
                row.set(Row::AvatarGroup, true);
                row.set(Row::AvatarSize, 120);
                row.set(Row::AvatarRadius, 4);
                row.set(Row::Height, 140);
            }
        } else {
            const bool loading = loadingKey_ == item.key();
            const bool playing = playingKey_ == item.key() && playing_;
            row.set(Row::Pill,
                (loading          ? QStringLiteral("… ")
                        : playing ? QStringLiteral("❚❚ ")
                                  : QStringLiteral("▶ "))
                    + s.momentsVoice());
            row.set(Row::Tint, playing);
        }
        rows.append(row);
    }
    list_->rows()->setRows(rows);
}

} // namespace companions
