#include "im/files/SafeFileName.h"

QString SafeFileName::baseName(const QString& name)
{
    if (name.isNull())
        return {};
    QString base = name;
    const qsizetype cut = std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    if (cut >= 0)
        base = base.mid(cut + 1);
    QString clean;
    clean.reserve(base.size());
    for (const QChar c : base) {
        if (c.category() == QChar::Other_Control || c == u'\0')
            continue;
        clean += c;
    }
    // A leading dot would hide the file or, as "..", name the parent.
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    clean = clean.trimmed();
    if (clean.isEmpty())
        return {};
    return clean;
}

QString SafeFileName::pathIn(const QString& dir, const QString& name)
{
    const QString base = baseName(name);
    if (base.isNull() || dir.isEmpty())
        return {};
    return dir + u'/' + base;
}
