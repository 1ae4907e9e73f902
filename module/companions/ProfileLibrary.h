#pragma once
// What the own profile's pages share (the profile page, its album, voice
// introductions and QR card): they run in whichever engine shows the profile
// (the mine engine or the profile engine), talk over that engine's mine
// channel ("com.oru.chat/mine") with plain calls, pick images through the
// host and take their texts from the catalogue's profile entries in four
// languages (the current one, then English, then Chinese).
#include "CompanionPage.h"

#include <QAbstractListModel>
#include <QListView>
#include <functional>
#include <optional>

namespace companions {

struct ProfileValues {
    // The user id without the first "ID:" a caller may put before it, trimmed.
    static QString bareUid(const QString& uid);
    // A count of the host: an integer as it is, anything else read as
    // integer text; 0 when missing or not a number.
    static int parseCount(const QVariant& value);
    // The path of a "pickImage" answer: a non-empty text, or the first element
    // of a non-empty list when that is a text; none for anything else.
    static std::optional<QString> pickedPath(const veneer::MethodResponse& response);
    // A listed item's key: its "resourceId", else its position in the list.
    static QString mediaKey(const QVariantMap& item, int position);
};

// The items the host lists (photos or voice introductions), one map each.
class ProfileMediaModel : public QAbstractListModel {
public:
    // Qt::UserRole: the "url"; KeyRole: the item's key (ProfileValues::mediaKey).
    static constexpr int KeyRole = Qt::UserRole + 1;
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(items_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    void setItems(QList<QVariantMap> items);
    const QList<QVariantMap>& items() const { return items_; }
    QVariantMap at(int row) const { return items_.value(row); }
    // The host's reply as items with text keys (a null reply: none).
    static QList<QVariantMap> fromReply(const QVariant& value);

private:
    QList<QVariantMap> items_;
};

// A list of the items that reports where a finger let go.
class ProfileMediaView : public QListView {
public:
    using QListView::QListView;
    std::function<void(const QModelIndex&, const QPoint&)> onTap;
    void setMargins(int left, int top, int right, int bottom) { setViewportMargins(left, top, right, bottom); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class ProfileLibraryPage : public CompanionPage {
public:
    enum class ImageSource { camera, gallery };
    explicit ProfileLibraryPage(const QString& screen, QWidget* parent = nullptr);

protected:
    // "pickImage" (one attempt); none when nothing was picked or the call failed.
    QCoro::Task<std::optional<QString>> pickImagePath(ImageSource source, bool cropSquare = false);
    // The catalogue text of a profile entry ("ownProfile.title", ...).
    QString pt(const QString& key) const;
    // The source sheet (camera, library); none when dismissed.
    QCoro::Task<std::optional<ImageSource>> chooseSource(QString prefix);
    // Pops this page off the engine's navigator.
    void popSelf();
};

} // namespace companions
