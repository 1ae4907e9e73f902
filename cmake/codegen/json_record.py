"""A C++ struct for a JSON record with key aliases, from a descriptor:

    {"record": "Name", "about": "...", "fields": [
       {"name": "field", "read": ["camelKey", "snake_key"], "write": "snake_key"}, ...],
     "extra": ["declarations added to the struct as written", ...]}

Every field is an optional text; a JSON value is kept as its text form
(numbers as decimal text), null and a missing key leave it absent. The
struct gets readKeys (the first key found wins) and toJson; the record's own
source adds fromJson when reading needs more than the keys.
"""
import os

from . import Reader, cxx_string, load_json


def generate(descriptor_path):
    doc = load_json(descriptor_path)
    r = Reader(descriptor_path)
    record = r.name(doc, 'record', '')
    about = r.get(doc, 'about', str, '')
    decls, reads, writes = [], [], []
    for i, field in enumerate(r.items(doc, 'fields', '')):
        where = 'fields[%d]' % i
        name = r.name(field, 'name', where)
        write = r.get(field, 'write', str, where)
        keys = r.items(field, 'read', where)
        for k, key in enumerate(keys):
            if not isinstance(key, str):
                r.fail('%s.read[%d]' % (where, k), 'a key must be a text')
        key_list = ', '.join('QStringLiteral("%s")' % cxx_string(key) for key in keys)
        decls.append('    std::optional<QString> %s;\n' % name)
        reads.append('        r.%s = JsonRead::text(JsonRead::firstOf(json, {%s}));\n' % (name, key_list))
        writes.append('        json.insert(QStringLiteral("%s"), %s ? QJsonValue(*%s) : QJsonValue(QJsonValue::Null));\n'
                      % (cxx_string(write), name, name))
    extra = r.get(doc, 'extra', list, '', default=[], optional=True)
    for i, line in enumerate(extra):
        if not isinstance(line, str):
            r.fail('extra[%d]' % i, 'a declaration must be a text')

    h = '// Generated from %s; edit the descriptor, not this file.\n#pragma once\n' % os.path.basename(descriptor_path)
    h += '// %s\n' % about
    h += '#include "os/JsonRead.h"\n\n#include <QJsonObject>\n#include <QString>\n#include <optional>\n\n'
    h += 'struct %s {\n%s\n' % (record, ''.join(decls))
    h += '    // Reads the keys only, the first key found for each field.\n'
    h += '    static %s readKeys(const QJsonObject& json)\n    {\n        %s r;\n' % (record, record)
    h += ''.join(reads) + '        return r;\n    }\n'
    h += '    // Present fields under their written keys.\n'
    h += '    QJsonObject toJson() const\n    {\n        QJsonObject json;\n'
    h += ''.join(writes) + '        return json;\n    }\n'
    h += '    static %s fromJson(const QJsonObject& json);\n' % record
    h += ''.join('    %s\n' % line for line in extra)
    h += '};\n'
    return h
