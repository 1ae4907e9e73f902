#pragma once
// What the address editor knows and decides, without widgets: the area tree
// and the province and city chosen in it, the supply platform's region ids
// with the district and street they name, the default flag, the checks and
// fields of a save, and the address a successful save yields.
#include "Address.h"
#include "api/ApiReply.h"
#include "shell/AppStrings.h"

#include <QJsonObject>
#include <optional>

namespace shop {

class AddressForm {
public:
    explicit AddressForm(std::optional<Address> editing = std::nullopt);

    const std::optional<Address> editing;
    QList<AreaData> areaTree;
    bool treeLoading = true;
    // The area tree could not be read: the area selector loads it again
    // instead of opening an empty picker that no save can get past.
    bool treeFailed = false;
    std::optional<AreaData> province;
    std::optional<AreaData> city;
    std::optional<qint64> pingkuProvinceId;
    std::optional<qint64> pingkuCityId;
    std::optional<qint64> pingkuDistrictId;
    std::optional<qint64> pingkuCommunityId;
    QString district;
    QString street;
    bool isDefault = false;

    bool isEditing() const { return editing.has_value(); }
    // The area reply: the tree when readable (empty otherwise); then, when
    // editing, the edited address's province and city are looked up in it.
    void applyAreaTree(const shellapi::ApiReply& reply);
    // A choice in the area picker: the region values no longer fit and go.
    void chooseArea(const AreaData& province, const AreaData& city);
    // The region picker's result, stored at once.
    void setRegion(qint64 provinceId, qint64 cityId, qint64 districtId, qint64 communityId, const QString& districtName,
        const QString& streetName);

    // Texts in the language of `s` (a page passes its own table: S(page)).
    QString areaText(const shell::AppStrings& s = shell::S()) const;
    QString regionText(const shell::AppStrings& s = shell::S()) const;

    // The first failing check of a save, in order; none when it may go.
    std::optional<QString> check(const QString& name, const QString& phone, const QString& detail,
        const shell::AppStrings& s = shell::S()) const;
    QJsonObject saveFields(const QString& name, const QString& phone, const QString& detail) const;
    // The address a save yields: the sent values, with the edited id or the
    // new one from the reply's "data".
    Address saved(const QString& name, const QString& phone, const QString& detail, const QJsonObject& reply) const;

    // The supply platform's names without their administrative words.
    static QString normalizeRegionName(const QString& name);
    // The first entry whose normalised "name" equals the normalised name or
    // contains it or is contained in it. A name that normalises to nothing
    // matches nothing, on either side.
    static std::optional<QJsonObject> findByName(const QList<QJsonObject>& entries, const QString& name);

private:
    void setInitialArea();
};

} // namespace shop
