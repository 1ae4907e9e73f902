"""Each generator on a small input gives the C++ it is expected to; bad data
stops the run with its file and place named, and writes nothing."""
import contextlib
import io
import json
import os
import tempfile
import unittest

from codegen import DataError, app_tables, im_core_tables, im_types, json_header, json_record, palette, shell_strings
from codegen import shell_string_table
from codegen import text_constant, wallet_schema, word_list, write_if_changed
from codegen.__main__ import main

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fixtures')


def fixture(*parts):
    return os.path.join(FIXTURES, *parts)


# (fixture folder, generator, its inputs within the folder, further arguments)
CASES = [
    ('app-tables', app_tables, ['entry-types.json', 'native-language.json'], []),
    ('im-core-tables', im_core_tables, ['input.json'], []),
    ('im-types', im_types, ['input.json'], []),
    ('json-header', json_header, ['input.json'], ['sample']),
    ('json-record', json_record, ['Sample.json'], []),
    ('shell-strings', shell_strings, ['app-strings.json'], []),
    ('shell-string-table', shell_string_table, ['app-strings.json'], []),
    ('text-constant', text_constant, ['letters.txt'], ['kLetters']),
    ('wallet-schema', wallet_schema, ['schema.json'], []),
    ('word-list', word_list, ['words.txt'], []),
]


class Generators(unittest.TestCase):
    def test_small_inputs_give_the_expected_cxx(self):
        for folder, module, inputs, extra in CASES:
            with self.subTest(folder):
                out = module.generate(*[fixture(folder, name) for name in inputs], *extra)
                with open(fixture(folder, 'expected.txt'), encoding='utf-8', newline='') as f:
                    self.assertEqual(out, f.read())


# (generator of one data file, the file's name, its content, words the error must hold)
BAD_DATA = [
    (im_core_tables.generate, 'tables.json', '{"packetTypes": [', ['tables.json', 'not valid JSON']),
    (im_core_tables.generate, 'tables.json',
     {'packetTypes': [{'name': 'LOGIN', 'value': '0', 'description': 'login'}], 'sendResultCodes': [],
      'senseModes': []}, ['tables.json', 'packetTypes[0]', '"value" must be an integer']),
    (im_types.generate, 'types.json',
     {'chatTypes': [{'value': 0, 'name': 'TWO WORDS'}], 'contentTypes': [], 'appTypes': [], 'texts': {}},
     ['types.json', 'chatTypes[0]', 'not a C++ name']),
    (json_record.generate, 'Rec.json', {'record': 'Rec', 'about': '', 'fields': [{'name': 'a', 'write': 'a'}]},
     ['Rec.json', 'fields[0]', 'missing "read"']),
    (shell_strings.generate, 'app-strings.json', {'entries': [{'key': 'a-b'}]},
     ['app-strings.json', 'entries[0]', 'cannot name an accessor']),
    (shell_strings.generate, 'app-strings.json', {'entries': [{'key': 'finance..title'}]},
     ['app-strings.json', 'entries[0]', 'cannot name an accessor']),
    (shell_string_table.generate, 'app-strings.json',
     {'monthNames': {'zh': [], 'en': []}, 'methods': [], 'entries': [{'key': 'ok', 'langs': '2'}]},
     ['app-strings.json', 'entries[0]', '"langs" must be an integer']),
    (shell_strings.generate, 'app-strings.json', {'entries': [{'key': 'ok'}, {'key': 'ok'}]},
     ['entries[1]', "key 'ok' twice"]),
    (lambda path: app_tables.generate(path, fixture('app-tables', 'native-language.json')), 'entry-types.json',
     {'fallbackType': 0, 'entryTypes': [{'type': 0, 'entryPoint': 'm', 'channel': 'c', 'kind': 'eager',
                                          'perScreenInSelectionMode': False}]},
     ['entry-types.json', 'entryTypes[0]', "unknown engine kind 'eager'"]),
    (wallet_schema.generate, 'schema.json',
     {'tables': [{'name': 't', 'getter': 't', 'tableClass': 'T', 'record': 'R', 'dao': 'D', 'companion': False,
                  'companionClass': 'C', 'columns': [{'name': 'c', 'field': 'c', 'type': 'REAL', 'nullable': False}]}]},
     ['schema.json', 'tables[0].columns[0]', "unknown column type 'REAL'"]),
    (wallet_schema.generate, 'schema.json',
     {'tables': [{'name': 't', 'getter': 't', 'tableClass': 'T', 'record': 'R', 'dao': 'D', 'companion': False,
                  'companionClass': 'C', 'columns': [{'name': 'c', 'field': 'c', 'type': 'TEXT', 'nullable': False,
                                                      'default': 'x)schema'}]}]},
     ['schema.json', 'raw string']),
    (lambda path: json_header.generate(path, 'ns'), 'tables.json', {'words': [1, 2]}, ['tables.json', 'words[0]', 'must be a text']),
    (word_list.generate, 'words.txt', 'able\nAb"le\n', ['words.txt:2']),
    (lambda path: palette.generate(path, path + '.h', path + '.cpp', 'P.h'), 'palette.json',
     {'namespace': 'p', 'colors': {'text': '#12345'}}, ['palette.json', 'text', 'is not #RRGGBB']),
    (lambda path: palette.generate(path, path + '.h', path + '.cpp', 'P.h'), 'palette.json',
     {'colors': {'text': '#123456'}}, ['palette.json', 'names no namespace']),
    (lambda path: palette.generate(path, path + '.h', path + '.cpp', 'P.h'), 'palette.json',
     {'namespace': 'p', 'colors': {'Text': '#123456'}}, ['palette.json', "'Text' is not a name"]),
]


class Palette(unittest.TestCase):
    def test_colours_groups_and_the_table_of_names(self):
        with tempfile.TemporaryDirectory() as scratch:
            data = os.path.join(scratch, 'palette.json')
            with open(data, 'w', encoding='utf-8') as f:
                json.dump({'namespace': 'p', 'colors': {'text': '#102030', 'shop.accent': '#80FF0000',
                                                        'fade': ['#000000', '#FFFFFF']}}, f)
            header, source = os.path.join(scratch, 'P.h'), os.path.join(scratch, 'PNames.cpp')
            palette.generate(data, header, source, 'P.h')
            with open(header, encoding='utf-8') as f:
                h = f.read()
            with open(source, encoding='utf-8') as f:
                cpp = f.read()
            self.assertIn('constexpr QColor text {16, 32, 48, 255};', h)
            self.assertIn('namespace shop {\nconstexpr QColor accent {255, 0, 0, 128};\n} // namespace shop', h)
            self.assertIn('constexpr std::array<QColor, 2> fade { { QColor{0, 0, 0, 255}, QColor{255, 255, 255, 255} } };', h)
            # Single colours only, sorted by their dotted names, for style sheets.
            self.assertIn('    { "shop.accent", QColor{255, 0, 0, 128} },\n    { "text", QColor{16, 32, 48, 255} },\n};', cpp)
            self.assertIn('const int kNamedColorCount = 2;', cpp)


class BadData(unittest.TestCase):
    def test_bad_data_names_its_file_and_place(self):
        with tempfile.TemporaryDirectory() as scratch:
            for i, (generate, name, content, words) in enumerate(BAD_DATA):
                with self.subTest(i=i, expect=words[-1]):
                    path = os.path.join(scratch, str(i), name)
                    os.makedirs(os.path.dirname(path))
                    with open(path, 'w', encoding='utf-8') as f:
                        f.write(content if isinstance(content, str) else json.dumps(content))
                    with self.assertRaises(DataError) as caught:
                        generate(path)
                    for word in words:
                        self.assertIn(word, str(caught.exception))

    def test_the_command_fails_and_leaves_the_old_output(self):
        with tempfile.TemporaryDirectory() as scratch:
            data = os.path.join(scratch, 'im-types.json')
            with open(data, 'w', encoding='utf-8') as f:
                f.write('{"chatTypes": []}')
            out = os.path.join(scratch, 'ImTypes.h')
            with open(out, 'w') as f:
                f.write('old')
            err = io.StringIO()
            with contextlib.redirect_stderr(err):
                status = main(['im-types', data, out])
            self.assertEqual(status, 1)
            self.assertIn('codegen im-types: im-types.json: "chatTypes" is empty', err.getvalue())
            with open(out) as f:
                self.assertEqual(f.read(), 'old')


class Output(unittest.TestCase):
    def test_an_unchanged_output_is_not_rewritten(self):
        # What includes a generated file is rebuilt only when its text changes.
        with tempfile.TemporaryDirectory() as scratch:
            out = os.path.join(scratch, 'deep', 'Out.h')
            write_if_changed(out, 'a\n')
            os.utime(out, (1, 1))
            write_if_changed(out, 'a\n')
            self.assertEqual(os.stat(out).st_mtime, 1)
            write_if_changed(out, 'b\n')
            self.assertNotEqual(os.stat(out).st_mtime, 1)
            self.assertEqual(os.listdir(os.path.dirname(out)), ['Out.h'])


if __name__ == '__main__':
    unittest.main()
