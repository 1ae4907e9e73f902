#include "ProfileLibrary.h"

#include "CompanionDialog.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QMouseEvent>

namespace companions {
namespace {

QVariantMap pickArguments(ProfileLibraryPage::ImageSource source, bool cropSquare)
{
    return { { QStringLiteral("source"),
                 source == ProfileLibraryPage::ImageSource::camera ? QStringLiteral("camera")
                                                                   : QStringLiteral("gallery") },
        { QStringLiteral("crop"), cropSquare } };
}

} // namespace

QString ProfileValues::bareUid(const QString& uid)
{
    QString out = uid;
    const qsizetype at = out.indexOf(QLatin1String("ID:"));
    if (at >= 0)
        out.remove(at, 3);
    return out.trimmed();
}

int ProfileValues::parseCount(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return value.toInt();
    bool ok = false;
    const int n = textOf(value).toInt(&ok);
    return ok ? n : 0;
}

std::optional<QString> ProfileValues::pickedPath(const veneer::MethodResponse& response)
{
    if (!response.isSuccess())
        return std::nullopt;
    const QVariant& v = response.value;
    if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
        return v.toString();
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) {
        const QVariantList items = v.toList();
        if (!items.isEmpty() && items.first().typeId() == QMetaType::QString)
            return items.first().toString();
    }
    return std::nullopt;
}

QVariant ProfileMediaModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    const QVariantMap& item = items_.at(index.row());
    if (role == Qt::UserRole)
        return text(item, QStringLiteral("url"));
    if (role == KeyRole)
        return ProfileValues::mediaKey(item, index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return text(item, QStringLiteral("fileName"));
    return {};
}

void ProfileMediaModel::setItems(QList<QVariantMap> items)
{
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

QList<QVariantMap> ProfileMediaModel::fromReply(const QVariant& value)
{
    QList<QVariantMap> out;
    for (const QVariant& element : value.toList()) {
        QVariantMap item;
        const QVariantMap map = element.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            item.insert(it.key(), it.value());
        out << item;
    }
    return out;
}

void ProfileMediaView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && onTap)
        onTap(index, event->position().toPoint());
}

QString ProfileValues::mediaKey(const QVariantMap& item, int position)
{
    const QVariant id = item.value(QStringLiteral("resourceId"));
    return id.isValid() && !id.isNull() ? textOf(id) : QString::number(position);
}

ProfileLibraryPage::ProfileLibraryPage(const QString& screen, QWidget* parent)
    : CompanionPage(screen, QStringLiteral("mine"), Back::popOrFalse, parent)
{
}

QCoro::Task<std::optional<QString>> ProfileLibraryPage::pickImagePath(ImageSource source, bool cropSquare)
{
    const veneer::MethodResponse r = co_await ask(QStringLiteral("pickImage"), pickArguments(source, cropSquare));
    co_return ProfileValues::pickedPath(r);
}

QString ProfileLibraryPage::pt(const QString& key) const
{
    return shell::S(this).text(key);
}

QCoro::Task<std::optional<ProfileLibraryPage::ImageSource>> ProfileLibraryPage::chooseSource(QString prefix)
{
    const QStringList entries { pt(QStringLiteral("profileLib.camera")), pt(QStringLiteral("profileLib.library")) };
    const QVariant choice = co_await CompanionDialog::show(
        this, prefix, QString(), QString(), nullptr, entries, -1, CompanionDialog::Style::sheet);
    if (!choice.isValid())
        co_return std::nullopt;
    co_return choice.toInt() == 0 ? ImageSource::camera : ImageSource::gallery;
}

void ProfileLibraryPage::popSelf()
{
    shell::Navigator* nav = navigator();
    if (nav && nav->top() == this)
        nav->pop();
}

} // namespace companions
