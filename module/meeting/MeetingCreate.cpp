#include "meeting/MeetingCreate.h"

#include "meeting/generated/meeting_create_json.h"
#include "shell/Catalogue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace meeting {
namespace {

QJsonObject table()
{
    static const QJsonObject data = QJsonDocument::fromJson(QByteArray(kMeetingCreateJson)).object();
    return data;
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QString catalogueText(const char* key, bool chinese, std::initializer_list<QString> values)
{
    std::vector<QStringView> views(values.begin(), values.end());
    return shell::catalogue::text(shell::catalogue::find(QString::fromLatin1(key)),
        chinese ? QStringLiteral("zh") : QStringLiteral("en"), std::span<const QStringView>(views));
}

} // namespace

ScheduleForm ScheduleForm::fresh(qint64 nowMs)
{
    ScheduleForm form;
    form.startMs = nowMs + 60'000;
    return form;
}

void ScheduleForm::setShowToPublic(bool on)
{
    showToPublic = on;
    if (on)
        invitees.clear();
}

const QList<MeetingTypeOption>& MeetingCreate::types()
{
    static const QList<MeetingTypeOption> list = [] {
        QList<MeetingTypeOption> out;
        for (const QJsonValue& v : table().value(QStringLiteral("types")).toArray()) {
            const QJsonObject o = v.toObject();
            out.append({ o.value(QStringLiteral("type")).toString(), o.value(QStringLiteral("title")).toString(),
                o.value(QStringLiteral("desc")).toString(), o.value(QStringLiteral("icon")).toString(),
                o.value(QStringLiteral("color")).toString() });
        }
        return out;
    }();
    return list;
}

const QList<DurationOption>& MeetingCreate::durations()
{
    static const QList<DurationOption> list = [] {
        QList<DurationOption> out;
        for (const QJsonValue& v : table().value(QStringLiteral("durations")).toArray()) {
            const QJsonObject o = v.toObject();
            out.append({ o.value(QStringLiteral("minutes")).toInt(), o.value(QStringLiteral("label")).toString() });
        }
        return out;
    }();
    return list;
}

QList<InviteeFriend> MeetingCreate::friendsFrom(const QVariant& answer)
{
    QList<InviteeFriend> friends;
    for (const QVariant& entry : answer.toMap().value(QStringLiteral("friends")).toList()) {
        const QVariantMap f = entry.toMap();
        InviteeFriend person;
        person.userId = textOf(f.value(QStringLiteral("uid")));
        const QString remark = textOf(f.value(QStringLiteral("remarkName")));
        person.name = remark.isEmpty() ? textOf(f.value(QStringLiteral("nickname"))) : remark;
        person.avatarUrl = textOf(f.value(QStringLiteral("avatarUrl")));
        if (!person.userId.isEmpty())
            friends.append(person);
    }
    return friends;
}

QList<InviteeFriend> MeetingCreate::search(const QList<InviteeFriend>& friends, const QString& text)
{
    if (text.trimmed().isEmpty())
        return friends;
    const QString needle = text.toLower();
    QList<InviteeFriend> found;
    for (const InviteeFriend& f : friends) {
        if (f.name.toLower().contains(needle))
            found.append(f);
    }
    return found;
}

QList<InviteeFriend> MeetingCreate::confirm(const QStringList& selectedIds, const QList<InviteeFriend>& friends)
{
    QHash<QString, InviteeFriend> byId;
    for (const InviteeFriend& f : friends)
        byId.insert(f.userId, f);
    QList<InviteeFriend> chosen;
    for (const QString& id : selectedIds) {
        const auto it = byId.constFind(id);
        if (it != byId.constEnd())
            chosen.append(*it);
    }
    return chosen;
}

QString MeetingCreate::startTimeText(qint64 startMs, bool chinese)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(startMs).toLocalTime();
    const QString time = at.time().toString(QStringLiteral("HH:mm"));
    const QDate day = at.date();
    if (chinese)
        return catalogueText("meeting.startTimeZh", true,
            { QString::number(day.year()), QString::number(day.month()), QString::number(day.day()), time });
    return catalogueText("meeting.startTimeEn", false,
        { shell::catalogue::monthName(day.month(), true).toString(), QString::number(day.day()),
            QString::number(day.year()), time });
}

voiceroom::MeetingApiService::CreateMeetingRequest MeetingCreate::request(
    const ScheduleForm& form, const QString& userId, const QString& hostName, const QString& avatar)
{
    voiceroom::MeetingApiService::CreateMeetingRequest r;
    r.name = form.name.trimmed();
    r.description = QString();
    r.hostId = userId;
    r.hostName = hostName;
    r.hostAvatar = avatar;
    r.startTime = form.startMs;
    r.duration = form.duration;
    r.showToPublic = form.showToPublic;
    r.meetingType = form.meetingType;
    if (!form.showToPublic) {
        for (const InviteeFriend& f : form.invitees)
            r.invitees.append(QJsonObject { { QStringLiteral("user_id"), f.userId },
                { QStringLiteral("nickname"), f.name }, { QStringLiteral("avatar"), f.avatarUrl } });
    }
    return r;
}

} // namespace meeting
