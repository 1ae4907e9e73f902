#include "kyc/KycForm.h"

#include "kyc/generated/kyc_fields_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kyc {
namespace {

const QJsonObject& fieldTable()
{
    static const QJsonObject table = QJsonDocument::fromJson(QByteArray(kKycFieldsJson)).object();
    return table;
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

KycState::View KycState::view() const
{
    if (alreadyVerified || providerStatus == QLatin1String("Approved"))
        return View::success;
    if (providerStatus == QLatin1String("In Review"))
        return View::review;
    if ((providerStatus == QLatin1String("Not Started") || providerStatus == QLatin1String("In Progress"))
        && sessionUrl)
        return View::continueSession;
    return View::form;
}

KycState::Button KycState::button() const
{
    switch (view()) {
    case View::success:
        return Button::done;
    case View::review:
        return Button::goBack;
    case View::continueSession:
        return Button::continueVerification;
    case View::form:
        break;
    }
    return Button::submit;
}

KycState::Notice KycState::notice() const
{
    if (view() != View::form)
        return {};
    if (providerStatus == QLatin1String("Declined"))
        return { QStringLiteral("verificationNotPassed"), QStringLiteral("verificationNotPassedDesc"), true };
    if (providerStatus == QLatin1String("Expired"))
        return { QStringLiteral("verificationExpired"), QStringLiteral("verificationExpiredDesc"), false };
    if (providerStatus == QLatin1String("Abandoned"))
        return { QStringLiteral("verificationIncomplete"), QStringLiteral("verificationIncompleteDesc"), false };
    if (providerStatus == QLatin1String("Kyc Expired"))
        return { QStringLiteral("kycExpired"), QStringLiteral("kycExpiredDesc"), false };
    return {};
}

QString KycState::submitLabelKey() const
{
    return !providerStatus.isEmpty() && kycStatus != QLatin1String("noRecord") ? QStringLiteral("reVerify")
                                                                               : QStringLiteral("startVerificationNow");
}

void KycState::readStatus(const QJsonObject& data)
{
    const QJsonValue status = data.value(QStringLiteral("status"));
    kycStatus = status.isUndefined() || status.isNull() ? QStringLiteral("noRecord")
                                                        : KycRegions::firstText(data, { "status" });
    providerStatus = KycRegions::firstText(data, { "diditstatus" });
    // An empty address is no session to continue: the host cannot open it.
    const QString url = KycRegions::firstText(data, { "session_url" });
    if (!url.isEmpty())
        sessionUrl = url;
}

QString KycForm::firstFailure(const KycFormValues& v)
{
    for (const QJsonValue& row : fieldTable().value(QStringLiteral("checks")).toArray()) {
        const QString field = row[QStringLiteral("field")].toString();
        bool fails = false;
        if (field == QLatin1String("country"))
            fails = !v.country;
        else if (field == QLatin1String("gender"))
            fails = v.gender.isEmpty();
        else if (field == QLatin1String("occupation"))
            fails = !v.occupation;
        else if (field == QLatin1String("issueDate"))
            fails = !v.issueDate;
        else if (field == QLatin1String("expiryDate"))
            fails = !v.expiryDate;
        else
            fails = isBlank(v.texts.value(field));
        if (fails)
            return row[QStringLiteral("message")].toString();
    }
    return {};
}

QHash<QString, QString> KycForm::request(const KycFormValues& v)
{
    QHash<QString, QString> out;
    for (const QJsonValue& row : fieldTable().value(QStringLiteral("checks")).toArray()) {
        const QString field = row[QStringLiteral("field")].toString();
        const QString key = row[QStringLiteral("request")].toString();
        if (field == QLatin1String("country")) {
            out.insert(QStringLiteral("bill_country_code"), KycRegions::getRegionCode(v.country));
            out.insert(QStringLiteral("area_code"), KycRegions::getAreaCode(v.country));
        } else if (field == QLatin1String("gender")) {
            out.insert(key, v.gender);
        } else if (field == QLatin1String("occupation")) {
            out.insert(key, KycRegions::occupationCode(v.occupation));
        } else if (field == QLatin1String("issueDate")) {
            out.insert(key, v.issueDate ? dateText(*v.issueDate) : QString());
        } else if (field == QLatin1String("expiryDate")) {
            out.insert(key, v.expiryDate ? dateText(*v.expiryDate) : QString());
        } else {
            out.insert(key, v.texts.value(field).trimmed());
        }
    }
    return out;
}

QStringList KycForm::savedKeys()
{
    QStringList out;
    for (const QJsonValue& key : fieldTable().value(QStringLiteral("savedOrder")).toArray())
        out.append(key.toString());
    return out;
}

QString KycForm::fieldOfSavedKey(const QString& key)
{
    for (const QJsonValue& row : fieldTable().value(QStringLiteral("checks")).toArray()) {
        if (row[QStringLiteral("saved")].toString() == key) {
            const QString field = row[QStringLiteral("field")].toString();
            return field == QLatin1String("country") || field == QLatin1String("gender") ? QString() : field;
        }
    }
    return {};
}

QList<std::pair<QString, QString>> KycForm::savedValues(const KycFormValues& v)
{
    QList<std::pair<QString, QString>> out;
    for (const QString& key : savedKeys()) {
        if (key == QLatin1String("kyc_region_short")) {
            if (v.country) {
                const QString code = KycRegions::getRegionCode(v.country);
                out.append({ key, code.isEmpty() ? QStringLiteral("CN") : code });
            }
        } else if (key == QLatin1String("kyc_gender")) {
            out.append({ key, v.gender });
        } else {
            out.append({ key, v.texts.value(fieldOfSavedKey(key)).trimmed() });
        }
    }
    return out;
}

QString KycForm::dateText(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

KycDateWheel::KycDateWheel(const QDate& initial)
    : year(initial.year())
    , month(initial.month())
    , day(initial.day())
{
}

int KycDateWheel::daysInMonth() const
{
    const QDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 31;
}

void KycDateWheel::clampDay()
{
    day = std::clamp(day, 1, daysInMonth());
}

QDate KycDateWheel::confirmed() const
{
    return QDate(year, month, std::clamp(day, 1, daysInMonth()));
}

} // namespace kyc
