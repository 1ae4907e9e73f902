#include "PImage.h"

#include <QFile>

PImage::PImage(const QString& path, std::optional<int> width, std::optional<int> height, std::optional<QColor> color,
    Qt::AspectRatioMode, QWidget* parent)
    : kit::SvgImage(path, QString::fromLatin1(kPackage), width, height, color, parent)
    , path_(path)
{
}

PImage* PImage::asset(const QString& path, std::optional<QColor> color, Qt::AspectRatioMode fit,
    std::optional<int> height, std::optional<int> width, QWidget* parent)
{
    return new PImage(path, width, height, color, fit, parent);
}

bool PImage::exists(const QString& path)
{
    return QFile::exists(kit::SvgImage::assetFile(path, QString::fromLatin1(kPackage)));
}
