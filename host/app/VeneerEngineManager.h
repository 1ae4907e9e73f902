#pragma once
// The host's one place that knows the 24 entry types (entry point and channel
// of each), owns the engine group "com.oru.chat.veneer", keeps the cached
// engines until logout and pushes language changes into them. Screen hosts ask
// it for engines. Main queue only.
#include "app/VeneerEntryTypes.h"
#include "os/NotificationCenter.h"
#include "veneer/Engine.h"
#include "veneer/EngineGroup.h"

#include <QString>
#include <map>
#include <memory>

class LanguageManager;

class VeneerEngineManager {
public:
    static constexpr const char* kEngineGroupName = "com.oru.chat.veneer";
    static constexpr const char* kPreferenceChannel = "com.oru.chat/finance";
    static constexpr const char* kLanguageChannel = "com.oru.chat/language";
    static constexpr int kFinanceType = 1;

    static VeneerEngineManager& sharedInstance();
    // languages: whose current code a push without a code sends (the shared one when null).
    explicit VeneerEngineManager(LanguageManager* languages = nullptr);
    ~VeneerEngineManager();
    VeneerEngineManager(const VeneerEngineManager&) = delete;
    VeneerEngineManager& operator=(const VeneerEngineManager&) = delete;

    // The cached engine of the type, made on first use and kept until destroyAllEngines.
    std::shared_ptr<veneer::Engine> engineForEntryPoint(int type);
    // A new engine for one screen; the manager keeps no reference to it.
    std::shared_ptr<veneer::Engine> createScopedEngineForEntryPoint(int type);
    void destroyEngineForEntryPoint(int type);
    // Ends every cached engine (at logout); per-screen and standalone engines are untouched.
    void destroyAllEngines();

    // The table's row; a type outside 1 to 23 gives the row of type 0.
    static const VeneerEntryType& entryTypeForType(int type);
    static QString entryPointNameForType(int type);
    static QString channelNameForEntryPoint(int type);

    // Makes the cached finance engine ahead of use.
    void warmUpEngines();
    // Installs the preference handler on the engine's "com.oru.chat/finance".
    void setupLanguageChannelForEngine(veneer::Engine* engine);
    // Pushes "onLanguageChanged" to the cached engines, later on the main queue.
    void onLanguageDidChange(const Notification& notification);

    const std::map<int, std::shared_ptr<veneer::Engine>>& engines() const { return engines_; }
    veneer::EngineGroup& engineGroup() { return engineGroup_; }

private:
    std::shared_ptr<veneer::Engine> makeGroupEngine(int type);

    LanguageManager* languages_;
    veneer::EngineGroup engineGroup_;
    std::map<int, std::shared_ptr<veneer::Engine>> engines_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
