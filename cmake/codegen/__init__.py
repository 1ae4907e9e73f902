"""The build's code generators: data files beside the code in, C++ out.

Run as `python3 -m codegen <kind> ...` (see __main__.py for the kinds). Every
generator checks its data on the way and stops with a DataError that names
the file and the place; nothing is written then.
"""
import json
import os
import re

IDENTIFIER = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')


class DataError(Exception):
    """A data file the generators cannot turn into C++."""


# A member that tells scripts/check-texts why a table's texts stay outside
# the catalogues; a note beside the data, never data itself.
TEXT_CHECK_NOTE = 'text-check'


def without_notes(value):
    if isinstance(value, dict):
        return {k: without_notes(v) for k, v in value.items() if k != TEXT_CHECK_NOTE}
    if isinstance(value, list):
        return [without_notes(v) for v in value]
    return value


def load_json(path):
    try:
        with open(path, encoding='utf-8') as f:
            return without_notes(json.load(f))
    except OSError as e:
        raise DataError('%s: cannot read: %s' % (path, e.strerror)) from None
    except ValueError as e:
        raise DataError('%s: not valid JSON: %s' % (path, e)) from None


def read_text(path):
    try:
        with open(path, encoding='utf-8', newline='') as f:
            return f.read()
    except OSError as e:
        raise DataError('%s: cannot read: %s' % (path, e.strerror)) from None
    except UnicodeDecodeError as e:
        raise DataError('%s: not UTF-8: %s' % (path, e)) from None


class Reader:
    """Reads members of a JSON document and names the place of a fault."""

    def __init__(self, path):
        self.path = os.path.basename(path)

    def fail(self, where, what):
        raise DataError('%s: %s: %s' % (self.path, where, what) if where else '%s: %s' % (self.path, what))

    def get(self, obj, key, kind, where, default=None, optional=False):
        if not isinstance(obj, dict):
            self.fail(where, 'expected an object')
        if key not in obj:
            if optional:
                return default
            self.fail(where, 'missing "%s"' % key)
        value = obj[key]
        if not _is(value, kind):
            self.fail(where, '"%s" must be %s, not %s' % (key, _KIND_NAMES[kind], json.dumps(value, ensure_ascii=False)))
        return value

    def name(self, obj, key, where):
        """A member that becomes a C++ name."""
        value = self.get(obj, key, str, where)
        if not IDENTIFIER.fullmatch(value):
            self.fail(where, '"%s" is not a C++ name: %s' % (key, json.dumps(value, ensure_ascii=False)))
        return value

    def items(self, obj, key, where, allow_empty=False):
        values = self.get(obj, key, list, where)
        if not values and not allow_empty:
            self.fail(where, '"%s" is empty' % key)
        return values


_KIND_NAMES = {str: 'a text', int: 'an integer', bool: 'true or false', list: 'a list', dict: 'an object'}


def _is(value, kind):
    if kind is int:
        return isinstance(value, int) and not isinstance(value, bool)
    return isinstance(value, kind)


def cxx_string(text):
    """The text as the body of a C++ string literal (UTF-8 kept as it is)."""
    return (text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n').replace('\r', '\\r')
            .replace('\t', '\\t'))


def raw_string(text, delimiter, where):
    if ')' + delimiter + '"' in text:
        raise DataError('%s: contains )%s" and cannot be embedded as a raw string' % (where, delimiter))
    return 'R"%s(%s)%s"' % (delimiter, text, delimiter)


def write_if_changed(path, text):
    """Writes the file only when its text changes, so that what includes it
    is not rebuilt for nothing."""
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding='utf-8', newline='') as f:
            if f.read() == text:
                return
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    os.replace(tmp, path)
