#include "biometrics/BiometricUtil.h"
#include "files/ImageSelectUtils.h"
#include "harness/TestSupport.h"
#include "shell/ShellContext.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kit;

namespace {

struct FakeAuth : LocalAuthentication {
    bool supported = true;
    bool canCheck = true;
    QStringList kinds;
    bool listFails = false;
    bool promptResult = true;
    bool promptFails = false;
    QStringList prompts;

    bool isDeviceSupported() override { return supported; }
    bool canCheckBiometrics() override { return canCheck; }
    QStringList availableBiometrics() override
    {
        if (listFails)
            throw std::runtime_error("no list");
        return kinds;
    }
    bool authenticate(const QString& reason, const QString& title, const QString& cancel) override
    {
        prompts << reason << title << cancel;
        if (promptFails)
            throw std::runtime_error("prompt failed");
        return promptResult;
    }
};

template <typename T> QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T>* out)
{
    *out = co_await std::move(task);
}

template <typename T> T run(QCoro::Task<T> task)
{
    std::optional<T> out;
    capture(std::move(task), &out);
    testsupport::runUntil([&] { return out.has_value(); }, 1000);
    return *out;
}

struct FakeLibrary : PhotoLibrary {
    Permission permission = Permission::Granted;
    std::optional<QList<PickedAsset>> assets;
    Permission requestPermission() override { return permission; }
    std::optional<QList<PickedAsset>> pick(QWidget*, const PickOptions& options) override
    {
        EXPECT_EQ(options.maxAssets, 1);
        return assets;
    }
};

struct FakeCompressor : ImageCompressor {
    QByteArray output;
    QByteArray compress(const QString&) override { return output; }
};

} // namespace

TEST(KitServices, BiometricKindAndPrompt)
{
    veneer::Engine engine(QStringLiteral("bio"));
    veneer::EngineContext::Scope scope(engine.context());
    EXPECT_EQ(run(BiometricUtil::getBiometric()), BiometricsType::NONE) << "the desktop has no biometrics";

    auto auth = std::make_shared<FakeAuth>();
    BiometricUtil::setService(auth);
    const QList<std::tuple<const char*, QStringList, bool, BiometricsType>> kinds {
        { "face first", { "fingerprint", "face" }, false, BiometricsType::FaceID },
        { "fingerprint", { "fingerprint" }, false, BiometricsType::TouchID },
        { "only a generic class", { "strong", "weak" }, false, BiometricsType::NONE },
        { "the list fails", { "face" }, true, BiometricsType::NONE },
    };
    for (const auto& [what, list, fails, expected] : kinds) {
        auth->kinds = list;
        auth->listFails = fails;
        EXPECT_EQ(run(BiometricUtil::getBiometric()), expected) << what;
    }
    auth->supported = false;
    EXPECT_EQ(run(BiometricUtil::getBiometric()), BiometricsType::NONE);
    EXPECT_EQ(toString(BiometricsType::TouchID), "BiometricsType.TouchID");

    EXPECT_TRUE(run(BiometricUtil::authBiometricNew()));
    EXPECT_EQ(auth->prompts,
        (QStringList { "本次授权用于安全加密授权，使用私钥对你的钱包密码进行加密解密", "授权认证", "取消" }));
    auth->promptFails = true;
    EXPECT_FALSE(run(BiometricUtil::authBiometricNew()));
    auth->canCheck = false;
    auth->prompts.clear();
    EXPECT_FALSE(run(BiometricUtil::authBiometricNew()));
    EXPECT_TRUE(auth->prompts.isEmpty()) << "no prompt when biometrics cannot be checked";
}

TEST(KitServices, PickingAnImageStoresItOnce)
{
    testsupport::VirtualTime time;
    veneer::Engine engine(QStringLiteral("pick"));
    auto library = std::make_shared<FakeLibrary>();
    auto compressor = std::make_shared<FakeCompressor>();
    QWidget screen;
    {
        veneer::EngineContext::Scope scope(engine.context());
        ImageSelectUtils::setServices(library, compressor);
        shell::EngineRef::current().attach(&screen);
    }
    // Picking starts from a tap: no engine is current, the screen's is used.
    ASSERT_EQ(veneer::EngineContext::current(), nullptr);

    const auto pick = [&] {
        std::optional<std::optional<QString>> out;
        capture(ImageSelectUtils::imageFromGallery(&screen), &out);
        for (int i = 0; i < 10 && !out; ++i)
            time.advance(100);
        return out.value_or(std::nullopt);
    };

    library->permission = PhotoLibrary::Permission::Denied;
    EXPECT_FALSE(pick().has_value());
    {
        veneer::EngineContext::Scope scope(engine.context());
        EXPECT_EQ(ImageSelectUtils::toasts(), QStringList { ImageSelectUtils::kNoPermission });
    }

    library->permission = PhotoLibrary::Permission::Limited;
    library->assets = std::nullopt; // closed without a choice
    EXPECT_FALSE(pick().has_value());

    const QString original = QDir(testsupport::home()).filePath(QStringLiteral("original.png"));
    QFile(original).open(QIODevice::WriteOnly);
    library->assets = QList<PickedAsset> { { [] { return std::optional<QString>(); } },
        { [original] { return std::optional<QString>(original); } } };
    compressor->output = QByteArray("jpeg-bytes");
    const auto first = pick();
    const auto second = pick();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->endsWith(".jpg"));
    EXPECT_EQ(first, second) << "the same photo is stored once";

    compressor->output.clear(); // the compressor gave nothing: the picked file itself
    EXPECT_EQ(pick(), std::optional<QString>(original));
}
