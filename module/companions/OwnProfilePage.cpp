#include "OwnProfilePage.h"

#include "Avatar.h"
#include "CompanionDialog.h"
#include "MyQrCardPage.h"
#include "ProfileAlbumPage.h"
#include "ProfileVoicePage.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"
#include "shell/PushAndWait.h"
#include "ui/PullToRefresh.h"
#include "ui/TextLimit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace companions {
namespace {

constexpr int kAvatarSize = 72;
constexpr int kAvatarRadius = 10;

// One text edited in a bottom sheet: the title with a close button, the
// field (one line up to 50 characters, three lines above), the length
// counter and the save button. Closes with true (save) or false (close);
// the text as typed is kept in `text`.
class EditSheet : public kit::DecoratedBox {
public:
    EditSheet(
        const QString& title, const QString& hint, int maxLength, const QString& save, std::shared_ptr<QString> text)
        : maxLength_(maxLength)
        , text_(std::move(text))
    {
        setObjectName(QStringLiteral("ownProfile.sheet"));
        setDecoration(kit::BoxDecoration { palette::white, std::nullopt, 0, double(kit::Radius::card) });
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 8, 20, 24);
        column->setSpacing(12);
        auto* handle = new kit::DecoratedBox(this);
        handle->setDecoration(kit::BoxDecoration { palette::grey80, std::nullopt, 0, 2 });
        handle->setFixedSize(36, 4);
        column->addWidget(handle, 0, Qt::AlignHCenter);
        auto* top = new QHBoxLayout;
        QLabel* t = kit::plainLabel(kit::textStyle(palette::text, kit::FontSize::headline, 600), this, {},
            QStringLiteral("ownProfile.sheet.title"));
        t->setText(title);
        auto* close = new QPushButton(QStringLiteral("✕"), this);
        close->setObjectName(QStringLiteral("ownProfile.sheet.close"));
        close->setFlat(true);
        close->setFixedSize(32, 32);
        close->setStyleSheet(
            kit::textStyle(palette::grey60, kit::FontSize::headline) + QStringLiteral(" border: none;"));
        connect(close, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this, false); });
        top->addWidget(t, 1);
        top->addWidget(close);
        column->addLayout(top);
        const QString fieldStyle = QStringLiteral("background: %1; color: %2; border: none; border-radius: %3px; "
                                                  "padding: 8px 12px; font-size: %4px;")
                                       .arg(kit::css(palette::inputFill), kit::css(palette::text))
                                       .arg(kit::Radius::box)
                                       .arg(kit::FontSize::callout);
        if (maxLength <= 50) {
            auto* line = new QLineEdit(*text_, this);
            line->setObjectName(QStringLiteral("ownProfile.sheet.field"));
            line->setPlaceholderText(hint);
            TextLimit::limit(line, maxLength);
            line->setStyleSheet(fieldStyle);
            connect(line, &QLineEdit::textChanged, this, [this, line] { changed(line->text()); });
            field_ = line;
        } else {
            auto* area = new QPlainTextEdit(*text_, this);
            area->setObjectName(QStringLiteral("ownProfile.sheet.field"));
            area->setPlaceholderText(hint);
            area->setStyleSheet(fieldStyle);
            area->setFixedHeight(3 * area->fontMetrics().lineSpacing() + 24);
            connect(area, &QPlainTextEdit::textChanged, this, [this, area] {
                const QString value = area->toPlainText();
                if (TextLimit::length(value) > maxLength_) {
                    area->setPlainText(TextLimit::cut(value, maxLength_));
                    area->moveCursor(QTextCursor::End);
                    return;
                }
                changed(value);
            });
            field_ = area;
        }
        column->addWidget(field_);
        counter_ = kit::plainLabel(QString(), this, Qt::AlignRight, QStringLiteral("ownProfile.sheet.counter"));
        column->addWidget(counter_);
        auto* saveButton = new QPushButton(save, this);
        saveButton->setObjectName(QStringLiteral("ownProfile.sheet.save"));
        saveButton->setFixedHeight(46);
        saveButton->setStyleSheet(palette::sheet(QStringLiteral(
            "QPushButton { background: @accent; color: @white; border: none; border-radius: 23px; font-size: 16px; "
            "font-weight: 600; }")));
        connect(saveButton, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this, true); });
        column->addWidget(saveButton);
        showCount(int(TextLimit::length(*text_)));
    }

protected:
    // Made before it is on the screen, the sheet takes the focus when it shows:
    // typing goes into the box at once.
    void showEvent(QShowEvent* event) override
    {
        kit::DecoratedBox::showEvent(event);
        if (!event->spontaneous())
            field_->setFocus();
    }

private:
    void changed(const QString& value)
    {
        *text_ = value;
        showCount(int(TextLimit::length(value)));
    }
    void showCount(int length)
    {
        counter_->setStyleSheet(kit::textStyle(
            editCounterIsRed(length, maxLength_) ? palette::danger : palette::grey60, kit::FontSize::footnote));
        counter_->setText(QStringLiteral("%1 / %2").arg(length).arg(maxLength_));
    }

    int maxLength_;
    std::shared_ptr<QString> text_;
    QWidget* field_ = nullptr;
    QLabel* counter_ = nullptr;
};

struct FieldEdit {
    const char *title, *hint, *method, *argument;
    int maxLength;
};

FieldEdit fieldEdit(ProfilePage::Field field)
{
    switch (field) {
    case ProfilePage::Field::nickname:
        return { "ownProfile.nicknameSheetTitle", "ownProfile.nicknameHint", "updateUserProfile", "nickname", 20 };
    case ProfilePage::Field::whatsUp:
        return { "ownProfile.statusSheetTitle", "ownProfile.statusHint", "updateWhatsUp", "whatsUp", 50 };
    case ProfilePage::Field::userDesc:
        break;
    }
    return { "ownProfile.descSheetTitle", "ownProfile.descHint", "updateUserDesc", "userDesc", 100 };
}

QVariantMap profileArguments(const QString& nickname, const QString& sex)
{
    return { { QStringLiteral("nickname"), nickname }, { QStringLiteral("sex"), sex } };
}

QString key(const char* k)
{
    return QString::fromLatin1(k);
}

} // namespace

ProfilePage::ProfilePage(
    const QString& uid, const QString& nickname, const QString& avatarUrl, const QString& email, QWidget* parent)
    : ProfileLibraryPage(QStringLiteral("ownProfile"), parent)
    , uid_(ProfileValues::bareUid(uid))
    , nickname_(nickname)
    , avatarUrl_(avatarUrl)
    , email_(email)
{
    setObjectName(QStringLiteral("ProfilePage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, palette::grey96);
    setPalette(pal);
    stack_ = new QStackedLayout(this);
    auto* spinner = new QWidget(this);
    spinner->setObjectName(QStringLiteral("ownProfile.loading"));
    stack_->addWidget(spinner);
    kit::Progress::show(spinner);
    stack_->addWidget(buildContent());
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            loadFullUserInfo();
            loadProfileMediaCount();
        }
    });
    retranslate();
    loadFullUserInfo();
    loadProfileMediaCount();
}

QWidget* ProfilePage::buildContent()
{
    auto* body = new QWidget(this);
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    qr_ = new QPushButton(QStringLiteral("▦"), this);
    qr_->setObjectName(QStringLiteral("ownProfile.qr"));
    qr_->setFlat(true);
    qr_->setFixedSize(44, 44);
    qr_->setStyleSheet(kit::textStyle(palette::text, kit::FontSize::title3) + QStringLiteral(" border: none;"));
    connect(qr_, &QPushButton::clicked, this, [this] { openQrCard(); });
    outer->addWidget(makeTitleBar({ qr_ }));
    scroll_ = new QScrollArea(body);
    scroll_->setObjectName(QStringLiteral("ownProfile.scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    new PullToRefresh(scroll_, [this] { refreshByPull(); });
    auto* content = new QWidget(scroll_);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 24);
    column->setSpacing(8);
    const auto label = [this](QWidget* parent, const QString& name, const QColor& colour, int size, int weight = 0) {
        QLabel* l
            = kit::plainLabel(kit::textStyle(colour, size, weight), parent, {}, QStringLiteral("ownProfile.") + name);
        labels_.insert(name, l);
        return l;
    };
    // A line that shows what a person typed: one line, cut at its end.
    const auto nameLine = [this](QWidget* parent, const QString& name, const QColor& colour, int size, int weight = 0) {
        auto* l = new kit::ElidedLabel(QString(), parent);
        l->setObjectName(QStringLiteral("ownProfile.") + name);
        l->setStyleSheet(kit::textStyle(colour, size, weight));
        labels_.insert(name, l);
        return l;
    };
    const auto card = [content] {
        auto* box = new kit::DecoratedBox(content);
        box->setDecoration(kit::BoxDecoration { palette::white, std::nullopt, 0, double(kit::Radius::box) });
        return box;
    };

    // The header card.
    auto* header = card();
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 16, 16, 16);
    headerRow->setSpacing(14);
    auto* avatarBox = new QWidget();
    avatarBox->setFixedSize(kAvatarSize + 6, kAvatarSize + 6);
    avatar_ = new CachedAvatar(kAvatarSize, kAvatarRadius, avatarBox);
    avatar_->setObjectName(QStringLiteral("ownProfile.avatar"));
    placeholder_ = new QLabel(QStringLiteral("👤"), avatarBox);
    placeholder_->setObjectName(QStringLiteral("ownProfile.avatarPlaceholder"));
    placeholder_->setFixedSize(kAvatarSize, kAvatarSize);
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px; font-size: 34px;")
            .arg(kit::css(palette::grey74), kit::css(palette::white))
            .arg(kAvatarRadius));
    badge_ = new QLabel(avatarBox);
    badge_->setObjectName(QStringLiteral("ownProfile.avatarBadge"));
    badge_->setFixedSize(24, 24);
    badge_->move(kAvatarSize - 18, kAvatarSize - 18);
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 2px solid %2; border-radius: 12px; "
                                         "font-size: 11px;")
            .arg(kit::css(palette::grey53), kit::css(palette::white)));
    auto* avatarTap = new kit::CellGestureDetector(
        avatarBox,
        [this] {
            if (!uploading_)
                onAvatarTap();
        },
        header);
    avatarTap->setObjectName(QStringLiteral("ownProfile.avatarTap"));
    headerRow->addWidget(avatarTap, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    name_ = nameLine(header, QStringLiteral("name"), palette::text, kit::FontSize::title3, 700);
    id_ = label(header, QStringLiteral("id"), palette::grey53, kit::FontSize::subhead);
    headerWhatsUp_ = label(header, QStringLiteral("headerWhatsUp"), palette::grey53, kit::FontSize::subhead);
    headerWhatsUp_->setWordWrap(true);
    headerWhatsUp_->setMaximumHeight(2 * headerWhatsUp_->fontMetrics().lineSpacing() + 2);
    for (QLabel* l : std::initializer_list<QLabel*> { name_, id_, headerWhatsUp_ })
        texts->addWidget(l);
    texts->addStretch();
    headerRow->addLayout(texts, 1);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(header);

    // The sections and their rows.
    const auto section = [&](const QString& name, QList<std::pair<QString, std::function<void()>>> rows) {
        column->addSpacing(6);
        column->addWidget(label(content, name, palette::grey53, kit::FontSize::footnote));
        auto* box = card();
        auto* rowsColumn = new QVBoxLayout(box);
        rowsColumn->setContentsMargins(16, 0, 16, 0);
        rowsColumn->setSpacing(0);
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                auto* line = new QFrame(box);
                line->setFixedHeight(1);
                line->setStyleSheet(QStringLiteral("background: %1;").arg(kit::css(palette::grey93)));
                rowsColumn->addWidget(line);
            }
            const QString rowName = rows.at(i).first;
            auto* inner = new QWidget();
            auto* line = new QHBoxLayout(inner);
            line->setContentsMargins(0, 14, 0, 14);
            line->addWidget(label(inner, rowName + QStringLiteral("Label"), palette::text, kit::FontSize::callout));
            QLabel* value = nameLine(inner, rowName + QStringLiteral("Value"), palette::grey53, kit::FontSize::callout);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            line->addWidget(value, 1);
            QWidget* out = inner;
            if (rows.at(i).second) {
                QLabel* chevron = kit::plainLabel(kit::textStyle(palette::grey73, kit::FontSize::title3), inner);
                chevron->setText(QStringLiteral("›"));
                line->addWidget(chevron);
                out = new kit::CellGestureDetector(inner, rows.at(i).second, box);
            } else {
                inner->setParent(box);
            }
            out->setObjectName(QStringLiteral("ownProfile.") + rowName + QStringLiteral("Row"));
            rowsColumn->addWidget(out);
        }
        column->addWidget(box);
    };
    section(QStringLiteral("basicSection"),
        { { QStringLiteral("nickname"), [this] { editText(Field::nickname); } },
            { QStringLiteral("gender"), [this] { editGender(); } },
            { QStringLiteral("status"), [this] { editText(Field::whatsUp); } },
            { QStringLiteral("desc"), [this] { editText(Field::userDesc); } } });
    section(QStringLiteral("mediaSection"),
        { { QStringLiteral("album"), [this] { openAlbum(); } },
            { QStringLiteral("voice"), [this] { openVoices(); } } });
    section(QStringLiteral("contactSection"), { { QStringLiteral("email"), {} } });
    column->addStretch();
    scroll_->setWidget(content);
    content->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_, 1);
    return body;
}

void ProfilePage::retranslate()
{
    if (title_)
        title_->setText(pt(QStringLiteral("ownProfile.title")));
    if (qr_)
        qr_->setToolTip(pt(QStringLiteral("ownProfile.qrTooltip")));
    for (const char* name : { "basicSection", "mediaSection", "contactSection" })
        labels_.value(key(name))->setText(pt(QStringLiteral("ownProfile.") + key(name)));
    for (const char* name : { "nickname", "gender", "status", "desc", "album", "voice", "email" })
        labels_.value(key(name) + QStringLiteral("Label"))
            ->setText(pt(QStringLiteral("ownProfile.") + key(name) + QStringLiteral("Label")));
    refresh();
}

void ProfilePage::refresh()
{
    stack_->setCurrentIndex(loading_ ? 0 : 1);
    avatar_->setAvatar(avatarUrl_, nickname_, uid_.isEmpty() ? QString() : userAvatarCacheKey(uid_));
    avatar_->setVisible(!avatarUrl_.isEmpty());
    placeholder_->setVisible(avatarUrl_.isEmpty());
    badge_->setText(uploading_ ? QStringLiteral("…") : QStringLiteral("📷"));
    badge_->raise();
    name_->setText(nickname_.isEmpty() ? pt(QStringLiteral("ownProfile.noNickname")) : nickname_);
    id_->setText(fill(pt(QStringLiteral("ownProfile.idLine")), uid_));
    headerWhatsUp_->setText(whatsUp_);
    headerWhatsUp_->setVisible(!whatsUp_.isEmpty());
    const QString notSet = pt(QStringLiteral("ownProfile.notSet"));
    const auto value = [this](const char* row, const QString& text) {
        auto* l = static_cast<kit::ElidedLabel*>(labels_.value(key(row) + QStringLiteral("Value")));
        l->setText(text);
        l->setToolTip(text);
    };
    value("nickname", nickname_);
    value("gender",
        pt(sex_ == QLatin1String("1") ? QStringLiteral("ownProfile.male") : QStringLiteral("ownProfile.female")));
    value("status", whatsUp_.isEmpty() ? notSet : whatsUp_);
    value("desc", userDesc_.isEmpty() ? notSet : userDesc_);
    // Counts never read are not "no photos": the row says the load failed
    // and still opens its page, which loads (and retries) its own list.
    const bool unread = countsFailed_ && !countsRead_;
    const QString failed = shell::S(this).loadFailed();
    value("album",
        unread                ? failed
            : photoCount_ > 0 ? fill(pt(QStringLiteral("ownProfile.photoCount")), QString::number(photoCount_))
                              : pt(QStringLiteral("ownProfile.noPhotos")));
    value("voice",
        unread                ? failed
            : voiceCount_ > 0 ? fill(pt(QStringLiteral("ownProfile.voiceCount")), QString::number(voiceCount_))
                              : pt(QStringLiteral("ownProfile.noVoice")));
    value("email", email_.isEmpty() ? pt(QStringLiteral("ownProfile.notLinked")) : email_);
}

void ProfilePage::handleBack()
{
    // The page pops itself; as the profile screen's first page it asks the
    // host to go back instead, as nothing is under it in its engine.
    shell::Navigator* nav = navigator();
    if (nav && nav->canPop() && nav->pages().contains(this) && nav->home() != this) {
        popSelf();
        return;
    }
    tell(QStringLiteral("onBackPressed"));
}

QCoro::Task<void> ProfilePage::loadFullUserInfo()
{
    QPointer<ProfilePage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getFullUserInfo"));
    if (!self)
        co_return;
    if (!r.isSuccess()) {
        // text-check: allow (log line)
        log(QStringLiteral("[getFullUserInfo] 异常: ") + errorText(r));
        loading_ = false;
        refresh();
        co_return;
    }
    Log::info(QStringLiteral("[getFullUserInfo] 返回结果: ") + textOf(r.value));
    if (r.value.isNull() || !r.value.isValid())
        co_return;
    const QVariantMap m = r.value.toMap();
    const auto has = [&m](const char* k) { return m.contains(key(k)) && !m.value(key(k)).isNull(); };
    if (has("uid"))
        uid_ = text(m, QStringLiteral("uid"));
    if (has("nickname"))
        nickname_ = text(m, QStringLiteral("nickname"));
    sex_ = has("sex") ? text(m, QStringLiteral("sex")) : QStringLiteral("1");
    if (has("whatsUp"))
        whatsUp_ = text(m, QStringLiteral("whatsUp"));
    if (has("userDesc"))
        userDesc_ = text(m, QStringLiteral("userDesc"));
    avatarUrl_ = has("avatarUrl") ? text(m, QStringLiteral("avatarUrl")) : QString();
    loading_ = false;
    refresh();
    Log::info(QStringLiteral("[getFullUserInfo] 解析后: nickname=") + nickname_ + QStringLiteral(", sex=") + sex_
        + QStringLiteral(", whatsUp=") + whatsUp_ + QStringLiteral(", userDesc=") + userDesc_);
}

QCoro::Task<void> ProfilePage::loadProfileMediaCount()
{
    QPointer<ProfilePage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getProfileMediaCount"));
    if (!self)
        co_return;
    if (!r.isSuccess()) {
        // Counts read before stay, with the notice that they could not be
        // brought up to date; unread ones say so in their rows.
        countsFailed_ = true;
        if (countsRead_)
            showError(shell::S(this).loadFailed());
        refresh();
        co_return;
    }
    if (r.value.isNull() || !r.value.isValid())
        co_return;
    const QVariantMap m = r.value.toMap();
    countsRead_ = true;
    countsFailed_ = false;
    photoCount_ = ProfileValues::parseCount(m.value(QStringLiteral("photosCount")));
    voiceCount_ = ProfileValues::parseCount(m.value(QStringLiteral("voiceCount")));
    refresh();
}

QCoro::Task<void> ProfilePage::refreshByPull()
{
    QPointer<ProfilePage> self(this);
    co_await loadFullUserInfo();
    if (!self)
        co_return;
    co_await loadProfileMediaCount();
}

QCoro::Task<bool> ProfilePage::callUpdate(QString method, QVariantMap arguments)
{
    QPointer<ProfilePage> self(this);
    const veneer::MethodResponse r = co_await ask(method, arguments);
    if (!self)
        co_return false;
    if (!r.isSuccess()) {
        // text-check: allow (log line)
        log(QLatin1Char('[') + method + QStringLiteral("] 调用异常: ") + errorText(r));
        co_return false;
    }
    const bool success = flag(r.value.toMap(), QStringLiteral("success"));
    Log::info(QLatin1Char('[') + method + QStringLiteral("] 返回结果: ") + textOf(r.value));
    Log::info(QLatin1Char('[') + method + QStringLiteral("] 是否成功: ")
        + (success ? QStringLiteral("true") : QStringLiteral("false")));
    co_return success;
}

QCoro::Task<void> ProfilePage::editText(Field field)
{
    QPointer<ProfilePage> self(this);
    const FieldEdit edit = fieldEdit(field);
    auto typed = std::make_shared<QString>(field == Field::nickname ? nickname_
            : field == Field::whatsUp                               ? whatsUp_
                                                                    : userDesc_);
    auto* sheet = new EditSheet(
        pt(key(edit.title)), pt(key(edit.hint)), edit.maxLength, pt(QStringLiteral("ownProfile.save")), typed);
    const QVariant saved = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), sheet, true, 0);
    if (!self || saved.typeId() != QMetaType::Bool || !saved.toBool())
        co_return;
    const QString value = typed->trimmed();
    if (value.isEmpty())
        co_return;
    QVariantMap arguments = field == Field::nickname ? profileArguments(value, sex_) : one(key(edit.argument), value);
    const bool ok = co_await callUpdate(key(edit.method), arguments);
    if (!self)
        co_return;
    if (!ok) {
        showError(pt(QStringLiteral("ownProfile.updateFailed")));
        co_return;
    }
    (field == Field::nickname ? nickname_ : field == Field::whatsUp ? whatsUp_ : userDesc_) = value;
    refresh();
    showNotice(pt(QStringLiteral("ownProfile.updateDone")));
    co_await loadFullUserInfo();
}

QCoro::Task<void> ProfilePage::editGender()
{
    QPointer<ProfilePage> self(this);
    const auto option = [this](const char* icon, const char* name, const QString& value) {
        return QString::fromUtf8(icon) + QLatin1Char(' ') + pt(QStringLiteral("ownProfile.") + key(name))
            + (sex_ == value ? QStringLiteral("  ✓") : QString());
    };
    const QStringList options { option("♂", "male", QStringLiteral("1")), option("♀", "female", QStringLiteral("0")) };
    const QVariant choice = co_await CompanionDialog::show(this, QStringLiteral("ownProfile.gender"),
        pt(QStringLiteral("ownProfile.genderDialogTitle")), QString(), nullptr, options, -1,
        CompanionDialog::Style::dialog);
    if (!self || !choice.isValid())
        co_return;
    const QString sex = choice.toInt() == 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (sex == sex_)
        co_return;
    const bool ok = co_await callUpdate(QStringLiteral("updateUserProfile"), profileArguments(nickname_, sex));
    if (!self)
        co_return;
    if (!ok) {
        showError(pt(QStringLiteral("ownProfile.updateFailed")));
        co_return;
    }
    sex_ = sex;
    refresh();
    showNotice(pt(QStringLiteral("ownProfile.updateDone")));
}

QCoro::Task<void> ProfilePage::onAvatarTap()
{
    QPointer<ProfilePage> self(this);
    QStringList entries;
    const bool canView = !avatarUrl_.isEmpty();
    if (canView)
        entries << pt(QStringLiteral("ownProfile.viewAvatar"));
    entries << pt(QStringLiteral("ownProfile.changeAvatar"));
    const QVariant choice = co_await CompanionDialog::show(this, QStringLiteral("ownProfile.avatarMenu"), QString(),
        QString(), nullptr, entries, -1, CompanionDialog::Style::sheet);
    if (!self || !choice.isValid())
        co_return;
    if (canView && choice.toInt() == 0)
        viewAvatarLarge();
    else
        co_await editAvatar();
}

void ProfilePage::viewAvatarLarge()
{
    if (avatarUrl_.isEmpty())
        return;
    if (shell::Navigator* nav = kit::CustomPop::rootNavigator(this))
        kit::presentOverlay(nav, new ProfileImageViewer(avatarUrl_), false, 0);
}

QCoro::Task<void> ProfilePage::editAvatar()
{
    QPointer<ProfilePage> self(this);
    const std::optional<ImageSource> source = co_await chooseSource(QStringLiteral("ownProfile.avatarSource"));
    if (!self || !source)
        co_return;
    const std::optional<QString> path = co_await pickImagePath(*source, true);
    if (!self || !path)
        co_return;
    uploading_ = true;
    refresh();
    showUploadingDialog(pt(QStringLiteral("ownProfile.uploading")));
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("uploadAvatarFromPath"), one(QStringLiteral("path"), *path));
    if (!self)
        co_return;
    hideUploadingDialog();
    uploading_ = false;
    refresh();
    if (!r.isSuccess()) {
        // text-check: allow (log line)
        log(QStringLiteral("[uploadAvatarFromPath] 调用异常: ") + errorText(r));
        showError(pt(QStringLiteral("ownProfile.avatarCallFailed")));
        co_return;
    }
    if (!flag(r.value.toMap(), QStringLiteral("success"))) {
        showError(pt(QStringLiteral("ownProfile.avatarUploadFailed")));
        co_return;
    }
    AvatarCache::of(this).evictUser(uid_);
    co_await loadFullUserInfo();
    if (!self)
        co_return;
    showNotice(pt(QStringLiteral("ownProfile.avatarDone")));
}

void ProfilePage::showUploadingDialog(const QString& text)
{
    shell::Navigator* nav = kit::CustomPop::rootNavigator(this);
    if (!nav)
        return;
    auto* box = new kit::DecoratedBox();
    box->setObjectName(QStringLiteral("ownProfile.uploadDialog"));
    box->setDecoration(kit::BoxDecoration { palette::white, std::nullopt, 0, double(kit::Radius::box) });
    box->setFixedSize(180, 120);
    auto* column = new QVBoxLayout(box);
    auto* spin = new QWidget(box);
    spin->setFixedHeight(48);
    column->addWidget(spin);
    QLabel* l = kit::plainLabel(kit::textStyle(palette::text, kit::FontSize::subhead), box, Qt::AlignCenter,
        QStringLiteral("ownProfile.uploadDialogText"));
    l->setText(text);
    column->addWidget(l);
    kit::Progress::show(spin);
    uploadDialog_ = box;
    kit::presentOverlay(nav, box, false, 0, false);
}

void ProfilePage::hideUploadingDialog()
{
    if (uploadDialog_)
        kit::CustomPop::pop(uploadDialog_);
    uploadDialog_ = nullptr;
}

QCoro::Task<void> ProfilePage::openAlbum()
{
    QPointer<ProfilePage> self(this);
    shell::Navigator* nav = navigator();
    co_await shell::pushAndWait(nav, new ProfileAlbumPage(nav));
    if (self)
        co_await loadProfileMediaCount();
}

QCoro::Task<void> ProfilePage::openVoices()
{
    QPointer<ProfilePage> self(this);
    shell::Navigator* nav = navigator();
    co_await shell::pushAndWait(nav, new ProfileVoicePage(nav));
    if (self)
        co_await loadProfileMediaCount();
}

void ProfilePage::openQrCard()
{
    if (shell::Navigator* nav = navigator())
        nav->push(new MyQrPage(uid_, nickname_, avatarUrl_, nav));
}

} // namespace companions
