"""The IM store's constants and texts from im-types.json: chat, content and
app types, whether a content type is a media message, its fixed preview
label, and named texts."""
from . import IDENTIFIER, Reader, cxx_string, load_json


def generate(input_path):
    doc = load_json(input_path)
    r = Reader(input_path)
    out = '#pragma once\n// Generated from im-types.json by codegen; edit the JSON.\n\n'
    out += 'namespace imtypes {\n\n'
    for section in ('chatTypes', 'contentTypes', 'appTypes'):
        for i, row in enumerate(r.items(doc, section, '')):
            where = '%s[%d]' % (section, i)
            out += 'constexpr int %s = %d;\n' % (r.name(row, 'name', where), r.get(row, 'value', int, where))
        out += '\n'

    media, labels = '', ''
    for i, row in enumerate(doc['contentTypes']):
        where = 'contentTypes[%d]' % i
        value = row['value']
        if r.get(row, 'media', bool, where):
            media += '    case %d:\n' % value
        label = r.get(row, 'preview', str, where, optional=True)
        if label is not None:
            labels += '    case %d: return "%s";\n' % (value, cxx_string(label))
    out += ('constexpr bool isMediaContentType(int type)\n{\n    switch (type) {\n%s        return true;\n'
            '    default:\n        return false;\n    }\n}\n\n' % media)
    out += ('// UTF-8 label shown for a content type, or nullptr when it has none of its own.\n'
            'constexpr const char* contentPreviewLabel(int type)\n{\n    switch (type) {\n%s'
            '    default: return nullptr;\n    }\n}\n\n' % labels)

    out += 'namespace texts {\n'
    texts = r.get(doc, 'texts', dict, '')
    for key, text in sorted(texts.items()):
        if not IDENTIFIER.fullmatch(key):
            r.fail('texts', '%r is not a C++ name' % key)
        if not isinstance(text, str):
            r.fail('texts.%s' % key, 'must be a text')
        out += 'constexpr const char* %s = "%s";\n' % (key, cxx_string(text))
    out += '} // namespace texts\n\n} // namespace imtypes\n'
    return out

