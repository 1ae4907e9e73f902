"""The host's entry-type table and native-language texts, from
host/app/data/entry-types.json and native-language.json. The native texts
come out sorted by key, whatever their order in the file."""
from . import Reader, cxx_string, load_json

ENGINE_KINDS = {
    'standalone': 'VeneerEngineKind::Standalone',
    'launchTime': 'VeneerEngineKind::LaunchTime',
    'cached': 'VeneerEngineKind::Cached',
    'perScreen': 'VeneerEngineKind::PerScreen',
}
LANGUAGES = ('zh', 'en', 'ja', 'ko')


def generate(entry_types_path, native_language_path):
    src = '// Generated from host/app/data by codegen. Do not edit.\n'
    src += '#include "app/VeneerEntryTypes.h"\n#include "app/NativeTexts.h"\n\n'

    doc = load_json(entry_types_path)
    r = Reader(entry_types_path)
    fallback = r.get(doc, 'fallbackType', int, '')
    entries = r.items(doc, 'entryTypes', '')
    src += 'const VeneerEntryType kVeneerEntryTypes[] = {\n'
    for i, row in enumerate(entries):
        where = 'entryTypes[%d]' % i
        kind = r.get(row, 'kind', str, where)
        if kind not in ENGINE_KINDS:
            r.fail(where, 'unknown engine kind %r' % kind)
        src += '    { %d, "%s", "%s", %s, %s },\n' % (
            r.get(row, 'type', int, where), cxx_string(r.get(row, 'entryPoint', str, where)),
            cxx_string(r.get(row, 'channel', str, where)), ENGINE_KINDS[kind],
            'true' if r.get(row, 'perScreenInSelectionMode', bool, where) else 'false')
    src += '};\nconst int kVeneerEntryTypeCount = %d;\nconst int kVeneerFallbackEntryType = %d;\n\n' % (
        len(entries), fallback)

    doc = load_json(native_language_path)
    r = Reader(native_language_path)
    if not isinstance(doc, dict) or not doc:
        r.fail('', 'expected an object of texts by key')
    src += 'const NativeText kNativeTexts[] = {\n'
    for key, texts in sorted(doc.items()):
        row = ''.join(', "%s"' % cxx_string(r.get(texts, lang, str, key)) for lang in LANGUAGES)
        src += '    { "%s"%s },\n' % (cxx_string(key), row)
    src += '};\nconst int kNativeTextCount = %d;\n' % len(doc)
    return src
