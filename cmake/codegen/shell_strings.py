"""One accessor per text entry of the shell's app-strings.json:

    QString cancel() const { return text(QStringLiteral("cancel")); }

Entries with arguments have hand-written methods instead. Keys that are C++
keywords get a trailing underscore (delete_()).
"""
import re

from . import Reader, load_json

KEY = re.compile(r'[A-Za-z0-9_]+')
KEYWORDS = {'delete', 'new', 'default', 'continue', 'do', 'for', 'if', 'int', 'long', 'operator', 'private',
            'public', 'register', 'return', 'short', 'signed', 'static', 'switch', 'template', 'this', 'union',
            'unsigned', 'using', 'virtual', 'void', 'while'}


def generate(strings_path):
    doc = load_json(strings_path)
    r = Reader(strings_path)
    out = ['// Generated from app-strings.json; do not edit.\n']
    seen = set()
    for i, entry in enumerate(r.items(doc, 'entries', '')):
        where = 'entries[%d]' % i
        key = r.get(entry, 'key', str, where)
        # A dotted key ("finance.accounts.title") belongs to a feature's group
        # and is read by its key; a plain one also gets an accessor.
        if not all(KEY.fullmatch(n) for n in key.split('.')) or key[0].isdigit():
            r.fail(where, 'key %r cannot name an accessor' % key)
        if key in seen:
            r.fail(where, 'key %r twice' % key)
        seen.add(key)
        if 'args' in entry or '.' in key:
            continue
        name = key + '_' if key in KEYWORDS else key
        out.append('QString %s() const { return text(QStringLiteral("%s")); }\n' % (name, key))
    return ''.join(out)
