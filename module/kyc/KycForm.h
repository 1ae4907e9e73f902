#pragma once
// The identity page's decisions, without widgets: which view and bottom
// button the verification state picks, the fifteen ordered checks of the
// form, the create request's members, the saved form's keys and the date
// texts. The field table (check order, saved and request keys, messages) is
// data/kyc-fields.json.
#include "kyc/KycRegions.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <optional>

namespace kyc {

// Where the back end says the user's verification stands.
struct KycState {
    bool alreadyVerified = false;
    QString kycStatus = QStringLiteral("noRecord");
    QString providerStatus;
    std::optional<QString> sessionUrl;

    enum class View { success, review, continueSession, form };
    enum class Button { done, goBack, continueVerification, submit };
    struct Notice {
        QString titleKey; // empty: no notice
        QString descKey;
        bool red = false; // red, else orange
    };

    View view() const;
    Button button() const;
    Notice notice() const;
    // The AppStrings key of the submit button: "reVerify" or "startVerificationNow".
    QString submitLabelKey() const;

    // Reads a status reply's "data" ("status", "diditstatus", "session_url").
    void readStatus(const QJsonObject& data);
};

// What the form holds at the moment of a check.
struct KycFormValues {
    std::optional<Entry> country;
    std::optional<Entry> occupation;
    // Keyed by field name: firstName, lastName, phone, state, city, address,
    // postCode, annualSalary, accountPurpose, monthlyVolume.
    QHash<QString, QString> texts;
    QString gender; // "M", "F" or empty
    std::optional<QDate> issueDate;
    std::optional<QDate> expiryDate;
};

struct KycForm {
    // The AppStrings key of the first failing check, empty when all pass.
    static QString firstFailure(const KycFormValues& values);
    // The create request's members but "return_url".
    static QHash<QString, QString> request(const KycFormValues& values);
    // The saved form's keys in the order they are read and written.
    static QStringList savedKeys();
    // The field a saved key fills ("kyc_first_name" → "firstName"); empty for
    // "kyc_region_short" and "kyc_gender", which are not text fields.
    static QString fieldOfSavedKey(const QString& key);
    // The saved form's values, in savedKeys() order; the region only when a
    // country is chosen.
    static QList<std::pair<QString, QString>> savedValues(const KycFormValues& values);
    // 2030-03-07.
    static QString dateText(const QDate& date);
};

// The year, month and day wheels of the date sheet: 1950 to 2050, the day
// held within the month's length.
struct KycDateWheel {
    static constexpr int kFirstYear = 1950;
    static constexpr int kLastYear = 2050;
    int year;
    int month;
    int day;

    explicit KycDateWheel(const QDate& initial);
    // -1 when the year is off the wheel.
    int yearIndex() const { return year >= kFirstYear && year <= kLastYear ? year - kFirstYear : -1; }
    void setYearIndex(int index)
    {
        year = kFirstYear + index;
        clampDay();
    }
    void setMonthIndex(int index)
    {
        month = index + 1;
        clampDay();
    }
    void setDayIndex(int index)
    {
        day = index + 1;
        clampDay();
    }
    int daysInMonth() const;
    QDate confirmed() const;

private:
    void clampDay();
};

} // namespace kyc
