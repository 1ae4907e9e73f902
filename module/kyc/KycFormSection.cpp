#include "kyc/KycFormSection.h"

#include "finance/FinanceCalls.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kyc/KycDateSheet.h"
#include "kyc/KycPickers.h"
#include "os/Clock.h"
#include "shell/AppStrings.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyc {
namespace {

QString boxStyle()
{
    return palette::sheet(QStringLiteral("QPushButton, QFrame#kycInputBox { background: @coolGrey98; border: 1px solid "
                                         "@finance.border; border-radius: 10px; text-align: left; }"
                                         "QPushButton:disabled { background: @coolGrey98; }"));
}

QLabel* fieldLabel(QWidget* parent)
{
    return finance::textLabel({}, finance::look::kText, 13, 500, parent);
}

QLabel* iconLabel(const QString& icon, QWidget* parent)
{
    auto* label = finance::textLabel(icon, finance::look::kGrey, 15, 400, parent);
    label->setFixedWidth(20);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

KycFormSection::KycFormSection(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("kyc.form"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        palette::sheet(QStringLiteral("#kyc\\.form { background: @white; border-radius: 16px; }")) + boxStyle());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    heading_ = finance::textLabel({}, finance::look::kNearBlack, 16, 600, this);
    column->addWidget(heading_);

    buildCountrySelector(column);
    buildProvinceSelector(column);
    buildCitySelector(column);
    auto* names = new QHBoxLayout;
    names->setSpacing(12);
    buildTextField(names, QStringLiteral("firstName"), QStringLiteral("☺"), false);
    buildTextField(names, QStringLiteral("lastName"), QStringLiteral("☺"), false);
    column->addLayout(names);
    buildPhoneField(column);
    buildTextField(column, QStringLiteral("address"), QStringLiteral("⌂"), false);
    buildTextField(column, QStringLiteral("postCode"), QStringLiteral("✉"), true);

    additional_ = finance::textLabel({}, finance::look::kNearBlack, 16, 600, this);
    column->addSpacing(8);
    column->addWidget(additional_);
    buildGenderSelector(column);
    buildOccupationSelector(column);
    buildTextField(column, QStringLiteral("annualSalary"), QStringLiteral("$"), true);
    buildTextField(column, QStringLiteral("accountPurpose"), QStringLiteral("▣"), false);
    buildTextField(column, QStringLiteral("monthlyVolume"), QStringLiteral("↗"), true);
    buildDatePicker(column, true);
    buildDatePicker(column, false);
    retranslate();
}

QPushButton* KycFormSection::addSelector(QVBoxLayout* column, const QString& name, const QString& icon)
{
    auto* label = fieldLabel(this);
    labels_.insert(name, label);
    auto* box = new QPushButton(this);
    box->setObjectName(QStringLiteral("kyc.") + name);
    box->setFixedHeight(44);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(iconLabel(icon, box));
    auto* text = finance::textLabel({}, finance::look::kNearBlack, 14, 400, box);
    text->setObjectName(QStringLiteral("kyc.") + name + QStringLiteral("Text"));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text, 1);
    auto* arrow = iconLabel(QStringLiteral("▾"), box);
    arrow->setObjectName(QStringLiteral("kyc.") + name + QStringLiteral("Arrow"));
    row->addWidget(arrow);
    values_.insert(name, text);
    boxes_.insert(name, box);
    column->addWidget(label);
    column->addWidget(box);
    return box;
}

void KycFormSection::buildCountrySelector(QVBoxLayout* column)
{
    connect(addSelector(column, QStringLiteral("country"), QStringLiteral("◎")), &QPushButton::clicked, this,
        [this] { showCountryPicker(); });
}

void KycFormSection::buildProvinceSelector(QVBoxLayout* column)
{
    connect(addSelector(column, QStringLiteral("province"), QStringLiteral("▦")), &QPushButton::clicked, this,
        [this] { showProvincePicker(); });
}

void KycFormSection::buildCitySelector(QVBoxLayout* column)
{
    connect(addSelector(column, QStringLiteral("city"), QStringLiteral("▤")), &QPushButton::clicked, this,
        [this] { showCityPicker(); });
}

void KycFormSection::buildOccupationSelector(QVBoxLayout* column)
{
    connect(addSelector(column, QStringLiteral("occupation"), QStringLiteral("⚒")), &QPushButton::clicked, this,
        [this] { showOccupationPicker(); });
}

void KycFormSection::buildDatePicker(QVBoxLayout* column, bool issue)
{
    connect(
        addSelector(column, issue ? QStringLiteral("issueDate") : QStringLiteral("expiryDate"), QStringLiteral("▥")),
        &QPushButton::clicked, this, [this, issue] { pickDate(issue); });
}

void KycFormSection::buildGenderSelector(QVBoxLayout* column)
{
    auto* genderLabel = fieldLabel(this);
    labels_.insert(QStringLiteral("gender"), genderLabel);
    column->addWidget(genderLabel);
    auto* genders = new QHBoxLayout;
    male_ = new QPushButton(this);
    male_->setObjectName(QStringLiteral("kyc.genderM"));
    female_ = new QPushButton(this);
    female_->setObjectName(QStringLiteral("kyc.genderF"));
    for (QPushButton* tile : { male_, female_ }) {
        tile->setFixedHeight(44);
        genders->addWidget(tile, 1);
    }
    column->addLayout(genders);
    connect(male_, &QPushButton::clicked, this, [this] { setGender(QStringLiteral("M")); });
    connect(female_, &QPushButton::clicked, this, [this] { setGender(QStringLiteral("F")); });
}

void KycFormSection::buildPhoneField(QVBoxLayout* column)
{
    // The calling code of the chosen country, shown only.
    auto* phoneLabel = fieldLabel(this);
    labels_.insert(QStringLiteral("phone"), phoneLabel);
    column->addWidget(phoneLabel);
    auto* phoneRow = new QHBoxLayout;
    phonePrefix_ = finance::textLabel({}, finance::look::kText, 14, 500, this);
    phonePrefix_->setObjectName(QStringLiteral("kyc.phonePrefix"));
    phonePrefix_->setStyleSheet(palette::sheet(
        QStringLiteral("background: @coolGrey96; border-radius: 10px; padding: 10px; color: @finance.text;")));
    auto* phone = new QLineEdit(this);
    phone->setObjectName(QStringLiteral("kyc.phone"));
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    phone->setStyleSheet(palette::sheet(QStringLiteral("QLineEdit { background: @coolGrey98; border: 1px solid "
                                                       "@finance.border; border-radius: 10px; padding: 9px; }")));
    inputs_.insert(QStringLiteral("phone"), phone);
    phoneRow->addWidget(phonePrefix_);
    phoneRow->addWidget(phone, 1);
    column->addLayout(phoneRow);
}

void KycFormSection::buildTextField(QBoxLayout* into, const QString& name, const QString& icon, bool numbers)
{
    auto* label = fieldLabel(this);
    labels_.insert(name, label);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("kycInputBox"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 0, 6, 0);
    row->addWidget(iconLabel(icon, box));
    auto* input = new QLineEdit(box);
    input->setObjectName(QStringLiteral("kyc.") + name);
    input->setFrame(false);
    input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 9px 0; }"));
    if (numbers)
        input->setInputMethodHints(Qt::ImhDigitsOnly);
    row->addWidget(input, 1);
    inputs_.insert(name, input);
    auto* pair = new QVBoxLayout;
    pair->setSpacing(6);
    pair->addWidget(label);
    pair->addWidget(box);
    // Side by side in a row (the two names share it equally), else one under another.
    into->addLayout(pair, into->direction() == QBoxLayout::LeftToRight ? 1 : 0);
}

void KycFormSection::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    heading_->setText(QStringLiteral("✎  ") + s.fillVerificationInfo());
    additional_->setText(QStringLiteral("☷  ") + s.additionalInfo());
    const QList<std::pair<QString, QString>> labels {
        { "country", s.country() },
        { "province", s.state() },
        { "city", s.city() },
        { "firstName", s.firstNameEn() },
        { "lastName", s.lastNameEn() },
        { "phone", s.phoneNumber() },
        { "address", s.detailedAddress() },
        { "postCode", s.postalCode() },
        { "gender", s.gender() },
        { "occupation", s.occupation() },
        { "annualSalary", s.annualSalary() },
        { "accountPurpose", s.accountPurpose() },
        { "monthlyVolume", s.monthlyVolume() },
        { "issueDate", s.idIssueDate() },
        { "expiryDate", s.idExpiryDate() },
    };
    for (const auto& [name, text] : labels)
        labels_.value(name)->setText(text);
    const QList<std::pair<QString, QString>> hints {
        { "firstName", QStringLiteral("First Name") },
        { "lastName", QStringLiteral("Last Name") },
        { "phone", s.enterPhone() },
        { "address", s.streetHint() },
        { "postCode", QStringLiteral("Postal Code") },
        { "annualSalary", s.example50000() },
        { "accountPurpose", QStringLiteral("e.g. Living Expense") },
        { "monthlyVolume", s.example10000() },
    };
    for (const auto& [name, hint] : hints)
        inputs_.value(name)->setPlaceholderText(hint);
    male_->setText(QStringLiteral("♂  ") + s.male());
    female_->setText(QStringLiteral("♀  ") + s.female());
    refresh();
}

void KycFormSection::refresh()
{
    const shell::AppStrings s = shell::S(this);
    auto show = [&](const QString& name, const QString& text, bool chosen, bool tappable) {
        QLabel* label = values_.value(name);
        label->setText(text);
        finance::styleLabel(label, chosen ? finance::look::kNearBlack : finance::look::kGrey, 14);
        boxes_.value(name)->setEnabled(tappable);
        findChild<QLabel*>(QStringLiteral("kyc.") + name + QStringLiteral("Arrow"))->setVisible(tappable);
    };
    show(QStringLiteral("country"),
        selectedCountry_ ? QStringLiteral("%1 (%2)").arg(
                               KycRegions::getRegionName(selectedCountry_), KycRegions::getRegionCode(selectedCountry_))
                         : s.selectCountryRegion(),
        selectedCountry_.has_value(), true);
    QString province;
    if (isLoadingCities())
        province = s.loading();
    else if (selectedProvince_)
        province = selectedProvince_->value(QStringLiteral("name")).toString();
    else
        province = provinces_.isEmpty() ? s.selectCountryFirst() : s.selectProvinceHint();
    show(QStringLiteral("province"), province, selectedProvince_.has_value(), !provinces_.isEmpty());
    const QString city = selectedCity_ ? selectedCity_->value(QStringLiteral("name")).toString()
                                       : (cities_.isEmpty() ? s.selectProvinceFirst() : s.selectCityHint());
    show(QStringLiteral("city"), city, selectedCity_.has_value(), !cities_.isEmpty());
    QString occupation
        = selectedOccupation_ ? KycRegions::firstText(*selectedOccupation_, { "name", "occupationName" }) : QString();
    show(QStringLiteral("occupation"), occupation.isEmpty() ? s.selectOccupationHint() : occupation,
        !occupation.isEmpty(), true);
    show(QStringLiteral("issueDate"), issueDate_ ? KycForm::dateText(*issueDate_) : s.selectDateHint(),
        issueDate_.has_value(), true);
    show(QStringLiteral("expiryDate"), expiryDate_ ? KycForm::dateText(*expiryDate_) : s.selectDateHint(),
        expiryDate_.has_value(), true);
    phonePrefix_->setText(QStringLiteral("☎ +") + KycRegions::getAreaCode(selectedCountry_));

    auto tile = [](QPushButton* button, bool chosen, const QString& tint, const QString& border) {
        button->setStyleSheet(chosen ? QStringLiteral("QPushButton { background: %1; border: 2px solid %2; "
                                                      "border-radius: 10px; font-weight: 700; color: %2; }")
                                           .arg(tint, border)
                                     : palette::sheet(QStringLiteral(
                                           "QPushButton { background: @coolGrey98; border: 1px solid @finance.border; "
                                           "border-radius: 10px; color: @finance.text; }")));
    };
    tile(
        male_, gender_ == QLatin1String("M"), palette::css(palette::blue97), palette::css(palette::finance::lightBlue));
    tile(female_, gender_ == QLatin1String("F"), palette::css(palette::palePink), palette::css(palette::pink60));
}

KycFormValues KycFormSection::values() const
{
    KycFormValues v;
    v.country = selectedCountry_;
    v.occupation = selectedOccupation_;
    for (auto it = inputs_.cbegin(); it != inputs_.cend(); ++it)
        v.texts.insert(it.key(), it.value()->text());
    v.texts.insert(QStringLiteral("state"), state_);
    v.texts.insert(QStringLiteral("city"), city_);
    v.gender = gender_;
    v.issueDate = issueDate_;
    v.expiryDate = expiryDate_;
    return v;
}

void KycFormSection::restoreText(const QString& field, const QString& text)
{
    if (field == QLatin1String("state"))
        state_ = text;
    else if (field == QLatin1String("city"))
        city_ = text;
    else if (QLineEdit* input = inputs_.value(field))
        input->setText(text);
}

void KycFormSection::setGender(const QString& gender)
{
    gender_ = gender;
    refresh();
}

QCoro::Task<void> KycFormSection::setCountries(QList<Entry> countries, QString target)
{
    countries_ = countries;
    selectedCountry_ = KycRegions::firstCountry(countries_, target);
    refresh();
    if (!selectedCountry_)
        co_return;
    co_await loadCityData(KycRegions::getRegionCode(selectedCountry_));
}

void KycFormSection::setOccupations(QList<Entry> occupations)
{
    occupations_.clear();
    for (const Entry& e : occupations)
        occupations_.append(KycRegions::normaliseOccupation(e));
}

QCoro::Task<void> KycFormSection::onCountrySelected(Entry country)
{
    selectedCountry_ = country;
    resetProvinces({});
    refresh();
    co_await loadCityData(KycRegions::getRegionCode(country));
}

QCoro::Task<void> KycFormSection::loadCityData(QString regionCode)
{
    if (regionCode.isEmpty())
        co_return;
    QPointer<KycFormSection> self(this);
    // Only the latest load may fill the lists: an answer for a country the
    // user has since left is dropped, and the spinner ends with the last load.
    const int serial = ++loadSerial_;
    ++loadsRunning_;
    refresh();
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [regionCode](shellapi::TolvanaApiService& api) { return api.getCityData(regionCode); });
    if (!self)
        co_return;
    --loadsRunning_;
    if (!reply.ok) {
        qDebug().noquote() << "KYC province list failed:" << reply.error;
    } else if (serial == loadSerial_ && finance::isSuccess(reply.body) && reply.body.contains(QStringLiteral("data"))
        && KycRegions::getRegionCode(selectedCountry_) == regionCode) {
        resetProvinces(KycRegions::provincesOf(reply.body).value_or(QList<Entry>()));
    }
    refresh();
}

void KycFormSection::resetProvinces(QList<Entry> provinces)
{
    provinces_ = std::move(provinces);
    cities_.clear();
    selectedProvince_.reset();
    selectedCity_.reset();
    state_.clear();
    city_.clear();
}

void KycFormSection::onProvinceSelected(const Entry& province)
{
    selectedProvince_ = province;
    state_ = KycRegions::codeOrName(province);
    cities_ = KycRegions::citiesOf(province);
    selectedCity_.reset();
    city_.clear();
    // A province without cities (a city of its own) is its own city, so the
    // form can still be sent.
    if (cities_.isEmpty())
        selectedCity_ = province;
    city_ = selectedCity_ ? KycRegions::codeOrName(*selectedCity_) : QString();
    refresh();
}

void KycFormSection::onCitySelected(const Entry& city)
{
    selectedCity_ = city;
    city_ = KycRegions::codeOrName(city);
    refresh();
}

void KycFormSection::onOccupationSelected(const Entry& occupation)
{
    selectedOccupation_ = occupation;
    refresh();
}

void KycFormSection::setDate(bool issue, const QDate& date)
{
    (issue ? issueDate_ : expiryDate_) = date;
    refresh();
}

QCoro::Task<void> KycFormSection::showCountryPicker()
{
    QPointer<KycFormSection> self(this);
    const std::optional<int> row = co_await KycPickers::country(this, countries_, selectedCountry_);
    if (!self || !row || *row >= countries_.size())
        co_return;
    co_await onCountrySelected(countries_.at(*row));
}

QCoro::Task<void> KycFormSection::showProvincePicker()
{
    return applyPick(KycPickers::place(this, provinces_, selectedProvince_, shell::S(this).selectProvince()),
        provinces_, &KycFormSection::onProvinceSelected);
}

QCoro::Task<void> KycFormSection::showCityPicker()
{
    return applyPick(KycPickers::place(this, cities_, selectedCity_, shell::S(this).selectCityLabel()), cities_,
        &KycFormSection::onCitySelected);
}

QCoro::Task<void> KycFormSection::showOccupationPicker()
{
    return applyPick(KycPickers::occupation(this, occupations_, selectedOccupation_), occupations_,
        &KycFormSection::onOccupationSelected);
}

QCoro::Task<void> KycFormSection::applyPick(
    QCoro::Task<std::optional<int>> sheet, QList<Entry> shown, void (KycFormSection::*onSelected)(const Entry&))
{
    QPointer<KycFormSection> self(this);
    const std::optional<int> row = co_await std::move(sheet);
    if (!self || !row || *row >= shown.size())
        co_return;
    (this->*onSelected)(shown.at(*row));
}

QCoro::Task<void> KycFormSection::pickDate(bool issue)
{
    QPointer<KycFormSection> self(this);
    const QDate initial = (issue ? issueDate_ : expiryDate_).value_or(Clock::current().now().date());
    const QString title = issue ? shell::S(this).idIssueDate() : shell::S(this).idExpiryDate();
    const std::optional<QDate> date = co_await KycDateSheet::showDatePickerSheet(this, initial, title);
    if (self && date)
        setDate(issue, *date);
}

} // namespace kyc
