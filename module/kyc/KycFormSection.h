#pragma once
// The identity form's card: country, province and city selectors chained
// over the back end's region lists, the name, phone, address and postal
// fields, gender tiles, the occupation selector and the two date fields.
// Owns the form's state and its province loads; the page reads values().
// Named "kyc.<field>" (kyc.country, kyc.firstName, kyc.genderM, ...).
#include "kyc/KycForm.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kyc {

class KycFormSection : public QWidget {
public:
    explicit KycFormSection(QWidget* parent = nullptr);

    KycFormValues values() const;
    QLineEdit* field(const QString& name) const { return inputs_.value(name); }
    // Restores a saved text into its field (state and city included).
    void restoreText(const QString& field, const QString& text);
    void setGender(const QString& gender);

    const QList<Entry>& countries() const { return countries_; }
    const QList<Entry>& provinces() const { return provinces_; }
    const QList<Entry>& cities() const { return cities_; }
    const std::optional<Entry>& selectedCountry() const { return selectedCountry_; }
    const std::optional<Entry>& selectedProvince() const { return selectedProvince_; }
    const std::optional<Entry>& selectedCity() const { return selectedCity_; }
    const std::optional<Entry>& selectedOccupation() const { return selectedOccupation_; }
    bool isLoadingCities() const { return loadsRunning_ > 0; }

    // The first country of the data load: the list and the entry of target
    // (else "CN", else the first), then its province list.
    QCoro::Task<void> setCountries(QList<Entry> countries, QString target);
    void setOccupations(QList<Entry> occupations);

    // The choices, as the sheets make them.
    QCoro::Task<void> onCountrySelected(Entry country);
    void onProvinceSelected(const Entry& province);
    void onCitySelected(const Entry& city);
    void onOccupationSelected(const Entry& occupation);
    void setDate(bool issue, const QDate& date);

    void retranslate();

private:
    QCoro::Task<void> loadCityData(QString regionCode);
    // New provinces (or none) empty the cities and both choices below the country.
    void resetProvinces(QList<Entry> provinces);
    void refresh();
    // A labelled tappable box with an icon, its text and a down arrow, added
    // to column; the form's selectors and date fields are all of this kind.
    QPushButton* addSelector(QVBoxLayout* column, const QString& name, const QString& icon);
    void buildCountrySelector(QVBoxLayout* column);
    void buildProvinceSelector(QVBoxLayout* column);
    void buildCitySelector(QVBoxLayout* column);
    void buildOccupationSelector(QVBoxLayout* column);
    void buildDatePicker(QVBoxLayout* column, bool issue);
    void buildGenderSelector(QVBoxLayout* column);
    void buildPhoneField(QVBoxLayout* column);
    void buildTextField(QBoxLayout* into, const QString& name, const QString& icon, bool numbers);
    QCoro::Task<void> showCountryPicker();
    QCoro::Task<void> showProvincePicker();
    QCoro::Task<void> showCityPicker();
    QCoro::Task<void> showOccupationPicker();
    // The entry of the row the sheet yields, out of the list it was shown, handed to onSelected.
    QCoro::Task<void> applyPick(
        QCoro::Task<std::optional<int>> sheet, QList<Entry> shown, void (KycFormSection::*onSelected)(const Entry&));
    QCoro::Task<void> pickDate(bool issue);

    shell::EngineRef engine_ = shell::EngineRef::current();
    QList<Entry> countries_, provinces_, cities_, occupations_;
    std::optional<Entry> selectedCountry_, selectedProvince_, selectedCity_, selectedOccupation_;
    QString state_, city_;
    QString gender_;
    std::optional<QDate> issueDate_, expiryDate_;
    int loadsRunning_ = 0;
    int loadSerial_ = 0;

    QHash<QString, QLineEdit*> inputs_;
    QHash<QString, QLabel*> labels_; // field name -> label above it
    QHash<QString, QLabel*> values_; // selector name -> its text
    QHash<QString, QWidget*> boxes_; // selector name -> the tappable box
    QLabel* heading_ = nullptr;
    QLabel* additional_ = nullptr;
    QLabel* phonePrefix_ = nullptr;
    QPushButton* male_ = nullptr;
    QPushButton* female_ = nullptr;
};

} // namespace kyc
