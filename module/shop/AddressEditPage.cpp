#include "AddressEditPage.h"

#include "AreaPickerSheet.h"
#include "ShopCalls.h"
#include "ShopDialog.h"
#include "ShopJson.h"
#include "ShopLook.h"
#include "ShopSheetTitle.h"
#include "finance/FinanceFullscreen.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

namespace shop {
namespace {

// The page's texts in the language of its engine.
QString text(const QWidget* page, const char* key)
{
    return shell::S(page).text(QStringLiteral("addressEdit.") + QLatin1String(key));
}

using look::kGrey;
using look::kText;

// A failed region request, reported with its text.
struct RegionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QWidget* card(QWidget* parent, const QString& title, QWidget* field, bool stacked = false)
{
    auto* box = new QWidget(parent);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, palette::white);
    box->setPalette(palette);
    box->setAutoFillBackground(true);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    QBoxLayout* layout = stacked ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(stacked ? 6 : 12);
    QLabel* label = finance::textLabel(title, kText, 15, 500, box);
    label->setFixedWidth(72);
    layout->addWidget(label);
    field->setParent(box);
    layout->addWidget(field, 1);
    return box;
}

QPushButton* selector(const QString& name)
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(palette::sheet(QStringLiteral(
        "QPushButton { background: transparent; border: none; text-align: left; font-size: 15px; color: @shop.text; }"
        " QPushButton:disabled { color: @shop.grey; }")));
    return button;
}

QLineEdit* field(const QString& name, const QString& hint, const QString& text)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("font-size: 15px; background: transparent;"));
    return edit;
}

qint64 idOf(const QJsonObject& entry)
{
    const QJsonValue id = entry.value(QStringLiteral("id"));
    const double d = id.toDouble();
    if (!id.isDouble() || d != qint64(d))
        throw RegionError("\"id\" is not an integer");
    return qint64(d);
}

QString nameOf(const QJsonObject& entry)
{
    return JsonRead::text(entry.value(QStringLiteral("name"))).value_or(QString());
}

} // namespace

AddressEditPage::AddressEditPage(std::optional<Address> address, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
    , form_(address)
{
    setObjectName(QStringLiteral("AddressEditPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#AddressEditPage { background: @shop.page; }")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (form_.isEditing()) {
        delete_ = new QPushButton(text(this, "delete"));
        delete_->setObjectName(QStringLiteral("addressEdit.delete"));
        delete_->setCursor(Qt::PointingHandCursor);
        delete_->setStyleSheet(palette::sheet(
            QStringLiteral("QPushButton { background: transparent; border: none; color: @red55; font-size: 15px; }"
                           " QPushButton:disabled { color: @grey73; }")));
        connect(delete_, &QPushButton::clicked, this, [this] { deleteAddress(); });
    }
    layout->addWidget(look::titleBar(
        QStringLiteral("addressEdit"), form_.isEditing() ? text(this, "editTitle") : text(this, "addTitle"),
        [this] { kit::CustomPop::pop(this); }, this, delete_));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("addressEdit.content"));
    content->setStyleSheet(palette::sheet(QStringLiteral("#addressEdit\\.content { background: @shop.page; }")));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    const std::optional<Address>& edited = form_.editing;
    name_ = field(QStringLiteral("addressEdit.name"), text(this, "nameHint"), edited ? edited->contactName : QString());
    phone_ = field(QStringLiteral("addressEdit.phone"), text(this, "phoneHint"), edited ? edited->phone : QString());
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    area_ = selector(QStringLiteral("addressEdit.area"));
    connect(area_, &QPushButton::clicked, this, [this] { showAreaPicker(); });
    region_ = selector(QStringLiteral("addressEdit.region"));
    connect(region_, &QPushButton::clicked, this, [this] { showPingKuRegionPicker(); });
    detail_ = new QPlainTextEdit(edited ? edited->address : QString());
    detail_->setObjectName(QStringLiteral("addressEdit.detail"));
    detail_->setPlaceholderText(text(this, "detailHint"));
    detail_->setFrameShape(QFrame::NoFrame);
    detail_->setFixedHeight(detail_->fontMetrics().lineSpacing() * 2 + 16);
    detail_->setStyleSheet(QStringLiteral("font-size: 15px; background: transparent;"));
    isDefault_ = new QCheckBox;
    isDefault_->setObjectName(QStringLiteral("addressEdit.default"));
    isDefault_->setChecked(form_.isDefault);
    connect(isDefault_, &QCheckBox::toggled, this, [this](bool on) { form_.isDefault = on; });
    column->addWidget(card(content, text(this, "name"), name_));
    column->addWidget(card(content, text(this, "phone"), phone_));
    column->addWidget(card(content, text(this, "area"), area_));
    // Its hint is longer than a row beside a label leaves on a phone: the
    // choice goes under its label, so that the page never scrolls sideways.
    column->addWidget(card(content, text(this, "district"), region_, true));
    column->addWidget(card(content, text(this, "detail"), detail_));
    auto* switchRow = new QWidget;
    auto* switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->addStretch();
    switchLayout->addWidget(isDefault_);
    QWidget* defaultCard = card(content, text(this, "makeDefault"), switchRow);
    defaultCard->findChild<QLabel*>()->setFixedWidth(160);
    column->addWidget(defaultCard);
    column->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(16, 8, 16, 12);
    save_ = shopWideButton(text(this, "save"), QStringLiteral("addressEdit.save"), bottom);
    connect(save_, &QPushButton::clicked, this, [this] { saveAddress(); });
    bottomLayout->addWidget(save_);
    layout->addWidget(bottom);
    redraw();
    loadAreaData();
}

AddressEditPage::~AddressEditPage() = default;

QCoro::Task<QVariant> AddressEditPage::open(QWidget* context, std::optional<Address> address)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    if (!navigator)
        co_return QVariant();
    const shell::EngineRef engine = shell::EngineRef::of(context);
    QWidget* page = engine.run([&] { return new AddressEditPage(std::move(address)); });
    if (navigator->overlayCount() > 0) {
        // Opened from a sheet: pages lie under the sheets, so the editor
        // covers the whole navigator as the topmost layer instead.
        page->setMinimumHeight(navigator->height());
        co_return co_await kit::presentOverlay(navigator, page, true, 0, false);
    }
    co_return co_await finance::FinanceFullscreen::pushAndWait(navigator, page);
}

void AddressEditPage::redraw()
{
    area_->setText(form_.areaText(shell::S(this)) + QStringLiteral("  ›"));
    area_->setEnabled(!form_.treeLoading);
    region_->setText(form_.regionText(shell::S(this)) + QStringLiteral("  ›"));
    region_->setEnabled(!form_.treeLoading);
    save_->setEnabled(!saving_);
    save_->setText(saving_ ? QStringLiteral("◌") : text(this, "save"));
    if (delete_)
        delete_->setEnabled(!deleting_);
}

void AddressEditPage::showMessage(const QString& text)
{
    if (isVisible())
        finance::showSnack(this, text, 2000);
}

QCoro::Task<void> AddressEditPage::loadAreaData()
{
    QPointer<AddressEditPage> self(this);
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [](shellapi::ApiService& api) { return api.getAreaList(); });
    if (!self)
        co_return;
    form_.applyAreaTree(reply);
    redraw();
}

QCoro::Task<void> AddressEditPage::showAreaPicker()
{
    if (form_.treeLoading)
        co_return;
    QPointer<AddressEditPage> self(this);
    if (form_.treeFailed) {
        // What the person typed stays; the tree is asked for again.
        form_.treeLoading = true;
        redraw();
        co_await loadAreaData();
        if (!self)
            co_return;
        if (form_.treeFailed) {
            showMessage(shell::AppStrings::in(QStringLiteral("zh")).loadFailed());
            co_return;
        }
    }
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto* sheet = new AreaPickerSheet(
        form_.areaTree, form_.province, form_.city,
        [self, holder](const AreaData& province, const AreaData& city) {
            if (self) {
                self->form_.chooseArea(province, city);
                self->redraw();
            }
            if (*holder)
                kit::CustomPop::pop(*holder);
        },
        kit::ScreenMetrics::of(this).screenHeight);
    *holder = sheet;
    co_await kit::presentOverlay(kit::CustomPop::nearestNavigator(this), sheet, true, 0);
}

QCoro::Task<QList<QJsonObject>> AddressEditPage::getPingKuRegionList(qint64 pid)
{
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [pid](shellapi::ApiService& api) { return api.getPingKuRegionList(pid); });
    if (!reply.ok)
        throw RegionError(reply.error.toStdString());
    QList<QJsonObject> out;
    const std::optional<QJsonValue> data = shopData(reply);
    if (!data || !data->isArray())
        co_return out;
    for (const QJsonValue& entry : data->toArray())
        out.append(entry.toObject());
    co_return out;
}

QCoro::Task<void> AddressEditPage::showPingKuRegionPicker()
{
    if (form_.treeLoading)
        co_return;
    if (!form_.province || !form_.city) {
        showMessage(text(this, "pickCityFirst"));
        co_return;
    }
    QPointer<AddressEditPage> self(this);
    const QString provinceName = form_.province->name;
    const QString cityName = form_.city->name;
    try {
        const QList<QJsonObject> pingkuProvinces = co_await getPingKuRegionList(0);
        if (!self)
            co_return;
        const std::optional<QJsonObject> province = AddressForm::findByName(pingkuProvinces, provinceName);
        std::optional<QJsonObject> city;
        if (province) {
            const QList<QJsonObject> pingkuCities = co_await getPingKuRegionList(idOf(*province));
            if (!self)
                co_return;
            city = AddressForm::findByName(pingkuCities, cityName);
        }
        if (!province || !city) {
            showMessage(text(this, "regionUnmatched"));
            co_return;
        }
        const QList<QJsonObject> districts = co_await getPingKuRegionList(idOf(*city));
        if (!self)
            co_return;
        if (districts.isEmpty()) {
            showMessage(text(this, "noDistricts"));
            co_return;
        }
        const std::optional<QJsonObject> district
            = co_await showRegionSelectSheet(this, text(this, "pickDistrict"), districts);
        if (!self || !district)
            co_return;
        const qint64 districtId = idOf(*district);
        const QString districtName = nameOf(*district);
        const QList<QJsonObject> streets = co_await getPingKuRegionList(districtId);
        if (!self)
            co_return;
        qint64 communityId = districtId;
        QString streetName;
        if (!streets.isEmpty()) {
            const QString useDistrict = shell::S().text(QStringLiteral("shop.address.useDistrict"));
            QList<QJsonObject> rows { QJsonObject { { "id", districtId },
                { "name",
                    useDistrict + shell::S().text(QStringLiteral("shop.common.openParen")) + districtName
                        + shell::S().text(QStringLiteral("shop.common.closeParen")) } } };
            rows.append(streets);
            const std::optional<QJsonObject> street
                = co_await showRegionSelectSheet(this, text(this, "pickStreet"), rows);
            if (!self || !street)
                co_return;
            communityId = idOf(*street);
            if (!nameOf(*street).startsWith(useDistrict))
                streetName = nameOf(*street);
        }
        form_.setRegion(idOf(*province), idOf(*city), districtId, communityId, districtName, streetName);
        redraw();
    } catch (const std::exception& error) {
        if (self)
            showMessage(text(this, "regionLoadFailed") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> AddressEditPage::saveAddress()
{
    const QString name = name_->text();
    const QString phone = phone_->text();
    const QString detail = detail_->toPlainText();
    if (const auto problem = form_.check(name, phone, detail, shell::S(this))) {
        showMessage(*problem);
        co_return;
    }
    QPointer<AddressEditPage> self(this);
    saving_ = true;
    redraw();
    const QJsonObject fields = form_.saveFields(name, phone, detail);
    const bool editing = form_.isEditing();
    const shellapi::ApiReply reply = co_await shopCall(engine_, [fields, editing](shellapi::ApiService& api) {
        return editing ? api.updateAddress(fields) : api.addAddress(fields);
    });
    if (!self)
        co_return;
    saving_ = false;
    redraw();
    if (!reply.ok) {
        showMessage(text(this, "saveFailedWith") + reply.error);
    } else if (isShopSuccess(reply.body)) {
        const Address saved = form_.saved(name, phone, detail, reply.body);
        showMessage(editing ? text(this, "updated") : text(this, "added"));
        kit::CustomPop::pop(this, QVariant::fromValue(saved));
    } else {
        const QJsonValue msg = reply.body.value(QStringLiteral("msg"));
        showMessage(msg.isString() ? msg.toString() : text(this, "saveFailed"));
    }
}

QCoro::Task<void> AddressEditPage::deleteAddress()
{
    if (!form_.editing || form_.editing->id.isEmpty()) {
        showMessage(text(this, "invalid"));
        co_return;
    }
    QPointer<AddressEditPage> self(this);
    const QVariant answer = co_await confirmDialog(
        this, text(this, "deleteTitle"), text(this, "deleteQuestion"), text(this, "cancel"), text(this, "delete"));
    if (!self || answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    deleting_ = true;
    redraw();
    const QString id = form_.editing->id;
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [id](shellapi::ApiService& api) { return api.deleteAddress(id); });
    if (!self)
        co_return;
    deleting_ = false;
    redraw();
    if (!reply.ok) {
        showMessage(text(this, "deleteFailedWith") + reply.error);
    } else if (isShopSuccess(reply.body)) {
        showMessage(text(this, "deleted"));
        kit::CustomPop::pop(this, QStringLiteral("deleted"));
    } else {
        const QJsonValue msg = reply.body.value(QStringLiteral("msg"));
        showMessage(msg.isString() ? msg.toString() : text(this, "deleteFailed"));
    }
}

QCoro::Task<std::optional<QJsonObject>> showRegionSelectSheet(
    QWidget* context, QString title, QList<QJsonObject> entries)
{
    auto* sheet = new QWidget;
    QVBoxLayout* layout = shopSheetFrame(sheet, QStringLiteral("regionSheet"), palette::css(palette::white), 60,
        kit::ScreenMetrics::of(context).screenHeight);
    layout->addWidget(shopSheetTitle(sheet, title, QStringLiteral("regionSheet")));
    auto* list = new QListWidget(sheet);
    list->setObjectName(QStringLiteral("regionSheet.list"));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setStyleSheet(palette::sheet(QStringLiteral(
        "QListWidget { font-size: 15px; border-top: 1px solid @grey93; } QListWidget::item { padding: 12px 16px; }")));
    for (const QJsonObject& entry : entries)
        list->addItem(nameOf(entry));
    QObject::connect(list, &QListWidget::itemClicked, sheet,
        [sheet, list](QListWidgetItem* item) { kit::CustomPop::pop(sheet, list->row(item)); });
    layout->addWidget(list, 1);
    const QVariant row = co_await kit::presentOverlay(kit::CustomPop::nearestNavigator(context), sheet, true, 0);
    if (row.typeId() != QMetaType::Int || row.toInt() < 0 || row.toInt() >= entries.size())
        co_return std::nullopt;
    co_return entries[row.toInt()];
}

} // namespace shop
