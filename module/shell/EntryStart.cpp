#include "EntryStart.h"

#include "EntryTable.h"
#include "LanguageService.h"
#include "MeetingChannelRouter.h"
#include "Navigator.h"
#include "RootApp.h"
#include "ShellContext.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QLayout>
#include <QVBoxLayout>

namespace shell {

void setupSystemUi(bool loginStyle)
{
    SystemUiStyle& style = ShellContext::systemUi();
    if (loginStyle)
        style = { QStringLiteral("login"), kit::CTheme::launch::page, false, false };
    else
        style = { QStringLiteral("standard"), kit::CTheme::defaultTheme().white().rgba(), true, true };
}

bool popRootNavigator()
{
    Navigator* navigator = ShellContext::navigator();
    return navigator && navigator->maybePop();
}

void setupMethodChannel(const QString& channel)
{
    if (channel == QLatin1String("com.oru.chat/meeting")) {
        MeetingChannelRouter::ensureInitialized([] { return popRootNavigator(); });
        return;
    }
    veneer::MethodChannel(ShellContext::engine().messenger(), channel)
        .setMethodCallHandler([](const veneer::MethodCall& call, veneer::MethodReply reply) {
            if (call.method == QLatin1String("onBackPressed")) {
                reply.success(popRootNavigator());
                return;
            }
            reply.success();
        });
}

void setupLanguageSyncChannel()
{
    veneer::MethodChannel(ShellContext::engine().messenger(), QStringLiteral("com.oru.chat/language"))
        .setMethodCallHandler([](const veneer::MethodCall& call, veneer::MethodReply reply) {
            if (call.method != QLatin1String("onLanguageChanged")) {
                reply.success();
                return;
            }
            QString code = QStringLiteral("zh");
            if (!call.arguments.isNull()) {
                if (call.arguments.typeId() != QMetaType::QVariantMap) {
                    reply.error(QStringLiteral("INVALID_ARGUMENTS"),
                        QStringLiteral("onLanguageChanged expects a map or no arguments"));
                    return;
                }
                const QVariantMap map = call.arguments.toMap();
                const auto it = map.constFind(QStringLiteral("language"));
                if (it != map.constEnd())
                    code = it->toString();
            }
            ShellContext::languageService().syncLanguage(code);
            reply.success();
        });
}

QCoro::Task<void> startEntry(veneer::EngineContext* context, QString entry, HomeMaker makeHome)
{
    const std::optional<EntrySpec> spec = EntryTable::find(entry);
    if (!spec) {
        Log::error(QStringLiteral("【Shell】unknown entry point ") + entry);
        co_return;
    }
    const bool voiceRoom = entry == QLatin1String("voiceRoomMain");
    if (voiceRoom)
        Log::info(QStringLiteral("【VoiceRoom/Bootstrap】voiceRoomMain() entry point started"));
    setupSystemUi(spec->loginSystemBars);
    for (const QString& channel : spec->channels)
        setupMethodChannel(channel);
    if (spec->languageChannel)
        setupLanguageSyncChannel();
    if (spec->languageLoad) {
        const std::weak_ptr<veneer::EngineContext> alive = context->weak_from_this();
        co_await ShellContext::languageService().init();
        if (alive.expired())
            co_return;
    }
    if (voiceRoom)
        Log::info(QStringLiteral("【VoiceRoom/Bootstrap】running VoiceRoomStandaloneApp"));

    QWidget* view = context->view();
    if (!view)
        co_return;
    QLayout* layout = view->layout();
    if (!layout) {
        layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* app = new RootApp(*spec, makeHome, view);
    layout->addWidget(app);
    app->show();
}

} // namespace shell
