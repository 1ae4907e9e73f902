"""A header of text constants from a JSON data file. Top-level members
become: an array of texts -> an inline const QStringList; an object of texts
-> a namespace of inline const QString constants. Members come out in
sorted order, whatever their order in the file."""
import os

from . import IDENTIFIER, Reader, cxx_string, load_json


def generate(json_path, namespace):
    doc = load_json(json_path)
    r = Reader(json_path)
    if not isinstance(doc, dict):
        r.fail('', 'expected an object of tables')
    if not IDENTIFIER.fullmatch(namespace):
        r.fail('', 'namespace %r is not a C++ name' % namespace)
    out = ('// Generated from %s; edit the data file, not this one.\n#pragma once\n#include <QString>\n'
           '#include <QStringList>\n\nnamespace %s {\n' % (os.path.basename(json_path), namespace))
    for name, value in sorted(doc.items()):
        if not IDENTIFIER.fullmatch(name):
            r.fail('', '%r is not a C++ name' % name)
        if isinstance(value, list):
            out += 'inline const QStringList %s = {\n' % name
            for i, text in enumerate(value):
                if not isinstance(text, str):
                    r.fail('%s[%d]' % (name, i), 'must be a text')
                out += '    QStringLiteral("%s"),\n' % cxx_string(text)
            out += '};\n'
        elif isinstance(value, dict):
            out += 'namespace %s {\n' % name
            for key, text in sorted(value.items()):
                if not IDENTIFIER.fullmatch(key):
                    r.fail(name, '%r is not a C++ name' % key)
                if not isinstance(text, str):
                    r.fail('%s.%s' % (name, key), 'must be a text')
                out += 'inline const QString %s = QStringLiteral("%s");\n' % (key, cxx_string(text))
            out += '}\n'
        else:
            r.fail(name, 'must be a list or an object of texts')
    out += '}\n'
    return out
