#pragma once
// The wallet's translation lookup: a Chinese source text in, the text to show
// out. The message catalogues are not part of this build yet, so a text comes
// back as its source text; the brand placeholder is replaced either way.
#include <QString>

QString i18n(const QString& text);
