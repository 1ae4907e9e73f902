#pragma once
// Device-local histories of the room's media: the music addresses the host
// played or uploaded (newest use first, at most 20, renamable) and the
// background pictures the host uploaded (newest first, at most 20). Both are
// JSON texts in the app's preference store; every operation reads the stored
// list afresh, so the services hold no state of their own.
#include "meeting/api/MeetingInfo.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace voiceroom {

struct VoiceRoomBgmHistoryItem {
    QString url;
    QString displayName;
    QString originalFilename;
    qint64 createdAt = 0;
    qint64 lastUsedAt = 0;

    bool hasRenamedDisplayName() const;
    QString effectiveDisplayName() const;
    QString fallbackName() const;
    VoiceRoomBgmHistoryItem copyWith(
        const QString& name, qint64 usedAt, const std::optional<QString>& filename = std::nullopt) const;
    QJsonObject toJson() const;
    friend bool operator==(const VoiceRoomBgmHistoryItem&, const VoiceRoomBgmHistoryItem&) = default;
};

struct VoiceRoomBgHistoryItem {
    QString url;
    qint64 createdAt = 0;
    friend bool operator==(const VoiceRoomBgHistoryItem&, const VoiceRoomBgHistoryItem&) = default;
};

// The list rules, apart from the store. A decode that fails gives an empty
// list and the reason in `error`.
namespace bgmhistory {
inline constexpr int kMax = 20;
QList<VoiceRoomBgmHistoryItem> decode(const QString& stored, qint64 now, QString* error = nullptr);
QString encode(const QList<VoiceRoomBgmHistoryItem>& items);
QList<VoiceRoomBgmHistoryItem> record(QList<VoiceRoomBgmHistoryItem> items, const QString& url,
    const std::optional<QString>& displayName, const std::optional<QString>& originalFilename, qint64 now);
// False when nothing has the address (nothing to save).
bool rename(QList<VoiceRoomBgmHistoryItem>& items, const QString& url, const QString& name, qint64 now);
QList<VoiceRoomBgmHistoryItem> remove(QList<VoiceRoomBgmHistoryItem> items, const QString& url);
QString pickFirstNonEmpty(
    const std::optional<QString>& a, const std::optional<QString>& b, const std::optional<QString>& c = std::nullopt);
QString deriveFilenameFromUrl(const QString& url);
} // namespace bgmhistory

namespace bghistory {
inline constexpr int kMax = 20;
QList<VoiceRoomBgHistoryItem> decode(const QString& stored, qint64 now, QString* error = nullptr);
QString encode(const QList<VoiceRoomBgHistoryItem>& items);
QList<VoiceRoomBgHistoryItem> record(QList<VoiceRoomBgHistoryItem> items, const QString& url, qint64 now);
QList<VoiceRoomBgHistoryItem> remove(QList<VoiceRoomBgHistoryItem> items, const QString& url);
} // namespace bghistory

// Where the histories are kept: the host's preferences of the engine, or,
// where no engine runs, a store in memory.
class VoiceRoomPreferences {
public:
    virtual ~VoiceRoomPreferences() = default;
    // None when the store could not be read; the error in `error`.
    virtual QCoro::Task<std::optional<QString>> read(QString key, QString* error) = 0;
    // Empty when stored, else the error.
    virtual QCoro::Task<QString> write(QString key, QString value) = 0;
    static std::shared_ptr<VoiceRoomPreferences> forEngine();
    static std::shared_ptr<VoiceRoomPreferences> inMemory();
};

class VoiceRoomBgmHistoryService {
public:
    static constexpr const char* kKey = "voice_room_bgm_history_v1";
    explicit VoiceRoomBgmHistoryService(std::shared_ptr<VoiceRoomPreferences> store);
    // The engine's shared instance.
    static std::shared_ptr<VoiceRoomBgmHistoryService> instance();

    QCoro::Task<QList<VoiceRoomBgmHistoryItem>> loadHistory();
    QCoro::Task<void> recordUrl(
        QString url, std::optional<QString> displayName, std::optional<QString> originalFilename);
    QCoro::Task<void> recordUploadedMedia(MeetingUploadedMedia media);
    QCoro::Task<void> renameItem(QString url, QString displayName);
    QCoro::Task<void> deleteItem(QString url);

private:
    // Static, so that an operation never reaches back into the service after a wait.
    static QCoro::Task<QList<VoiceRoomBgmHistoryItem>> load(std::shared_ptr<VoiceRoomPreferences> store);
    static QCoro::Task<void> _saveHistory(
        std::shared_ptr<VoiceRoomPreferences> store, QList<VoiceRoomBgmHistoryItem> items);
    std::shared_ptr<VoiceRoomPreferences> store_;
};

class VoiceRoomBgHistoryService {
public:
    static constexpr const char* kKey = "voice_room_bg_history_v1";
    explicit VoiceRoomBgHistoryService(std::shared_ptr<VoiceRoomPreferences> store);
    static std::shared_ptr<VoiceRoomBgHistoryService> instance();

    QCoro::Task<QList<VoiceRoomBgHistoryItem>> loadHistory();
    QCoro::Task<void> recordUrl(QString url);
    QCoro::Task<void> deleteItem(QString url);

private:
    static QCoro::Task<QList<VoiceRoomBgHistoryItem>> load(std::shared_ptr<VoiceRoomPreferences> store);
    static QCoro::Task<void> _save(std::shared_ptr<VoiceRoomPreferences> store, QList<VoiceRoomBgHistoryItem> items);
    std::shared_ptr<VoiceRoomPreferences> store_;
};

} // namespace voiceroom
