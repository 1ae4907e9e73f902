"""The shell's app-strings.json as C++ arrays, so that an engine builds its
string table without reading JSON when it starts:

    const StringRow kTextRows[] = {
        { u"cancel", 2, u"取消", u"Cancel", u"", u"" },
        { nullptr, 0, nullptr, nullptr, nullptr, nullptr },
    };

kTextRows (the entries) and kMethodRows (the texts of the hand-written
methods) end with a row whose key is null; kMonthsZh and kMonthsEn with a null
name. StringRow is defined by the including file.
"""
from . import Reader, cxx_string, load_json

LANGUAGES = ('zh', 'en', 'ja', 'ko')


def _rows(r, doc, member, name):
    out = ['const StringRow %s[] = {\n' % name]
    for i, entry in enumerate(r.items(doc, member, '', allow_empty=True)):
        where = '%s[%d]' % (member, i)
        key = r.get(entry, 'key', str, where)
        languages = r.get(entry, 'langs', int, where, default=2, optional=True)
        texts = [r.get(entry, code, str, where, default='', optional=True) for code in LANGUAGES]
        out.append('    { u"%s", %d, %s },\n' % (cxx_string(key), languages,
                                                ', '.join('u"%s"' % cxx_string(t) for t in texts)))
    out.append('    { nullptr, 0, nullptr, nullptr, nullptr, nullptr },\n};\n')
    return ''.join(out)


def _months(r, months, code, name):
    names = r.get(months, code, list, 'monthNames')
    for i, month in enumerate(names):
        if not isinstance(month, str):
            r.fail('monthNames.%s[%d]' % (code, i), 'must be a text')
    return 'const char16_t* const %s[] = { %snullptr };\n' % (name, ''.join('u"%s", ' % cxx_string(m) for m in names))


def generate(strings_path):
    doc = load_json(strings_path)
    r = Reader(strings_path)
    months = r.get(doc, 'monthNames', dict, '')
    return ''.join(['// Generated from app-strings.json; do not edit.\n',
                    _rows(r, doc, 'entries', 'kTextRows'),
                    _rows(r, doc, 'methods', 'kMethodRows'),
                    _months(r, months, 'zh', 'kMonthsZh'),
                    _months(r, months, 'en', 'kMonthsEn')])
