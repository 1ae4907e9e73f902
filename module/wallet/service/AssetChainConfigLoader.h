#pragma once
// Reads the packaged chain configuration ("assets/" + "debug_" in debug
// builds + "json/chain/chain.json") through the given asset loader.
#include <QString>
#include <functional>

class AssetChainConfigLoader {
public:
    using AssetLoader = std::function<QString(const QString& path)>;

    AssetChainConfigLoader(AssetLoader loadAsset, std::function<bool()> isDebug)
        : loadAsset_(std::move(loadAsset))
        , isDebug_(std::move(isDebug))
    {
    }
    static QString configAssetPath(bool isDebug)
    {
        return QStringLiteral("assets/") + (isDebug ? QStringLiteral("debug_") : QString())
            + QStringLiteral("json/chain/chain.json");
    }
    // The configuration's text; false when no loader was given.
    bool load(QString& text) const
    {
        if (!loadAsset_)
            return false;
        text = loadAsset_(configAssetPath(isDebug_ && isDebug_()));
        return true;
    }

private:
    AssetLoader loadAsset_;
    std::function<bool()> isDebug_;
};
