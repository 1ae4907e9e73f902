#pragma once
// An image from the wallet's own assets (package "nimbo_wallet"): vector
// pictures for ".svg" paths, bitmaps otherwise; tinted with the colour when
// one is given. A missing asset shows nothing.
#include "kit/KitWidgets.h"

class PImage : public kit::SvgImage {
public:
    static constexpr const char* kPackage = "nimbo_wallet";

    PImage(const QString& path, std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
        std::optional<QColor> color = std::nullopt, Qt::AspectRatioMode fit = Qt::KeepAspectRatio,
        QWidget* parent = nullptr);
    static PImage* asset(const QString& path, std::optional<QColor> color = std::nullopt,
        Qt::AspectRatioMode fit = Qt::KeepAspectRatio, std::optional<int> height = std::nullopt,
        std::optional<int> width = std::nullopt, QWidget* parent = nullptr);
    // Whether the asset file exists (the callers' fallbacks ask).
    static bool exists(const QString& path);
    QString path() const { return path_; }

private:
    QString path_;
};
