"""Each generator on a small input gives the C++ it is expected to; bad data
stops the run with its file and place named, and writes nothing."""
import contextlib
import io
import json
import os
import tempfile
import unittest

from codegen import DataError, app_tables, im_core_tables, im_types, json_header, json_record, palette, shell_strings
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


def catalogue_files(scratch, main_entries, group_entries):
    """A main catalogue file and a group file in the scratch folder."""
    months = {'zh': ['%d月' % m for m in range(1, 13)], 'en': ['M%d' % m for m in range(1, 13)]}
    paths = []
    methods = [{'key': 'total', 'args': ['n'], 'langs': 2, 'zh': '共{0}', 'en': '{0} in all'}]
    for name, doc in (('app-strings.json', {'monthNames': months, 'methods': methods, 'entries': main_entries}),
                      ('app-strings-wallet.json', {'entries': group_entries})):
        paths.append(os.path.join(scratch, name))
        with open(paths[-1], 'w', encoding='utf-8') as f:
            json.dump(doc, f, ensure_ascii=False)
    return paths


class Catalogue(unittest.TestCase):
    MAIN = [{'key': 'cancel', 'langs': 2, 'zh': '取消', 'en': 'Cancel'},
            {'key': 'wallet.addressBook.add', 'langs': 4, 'zh': '添加', 'en': '添加', 'ja': '添加', 'ko': '添加'}]
    GROUP = [{'key': 'wallet.msg00001', 'src': '@在@', 'args': ['brand', 'a1'], 'langs': 6, 'en': '{1} at {0}',
              'zh': '{1}在{0}', 'th': 'x{0}', 'origin': {'th': 'written'}},
             {'key': 'wallet.msg00002', 'src': '好', 'langs': 6, 'en': 'Good {0}', 'zh': '好'}]

    def test_tables_hold_every_entry_with_its_pieces_and_flags(self):
        with tempfile.TemporaryDirectory() as scratch:
            cpp = shell_strings.tables(catalogue_files(scratch, self.MAIN, self.GROUP))
        # key, source, arity, flags: 4 listed, 8 two languages, 1 brand first.
        self.assertIn('const Row kRows[] = {\n    {0, 6, 0, 0, 0, 12},', cpp)
        self.assertRegex(cpp, r'\{\d+, 15, \d+, 3, 2, 1\},')
        # English "{1} at {0}": value 2, " at ", value 1.
        self.assertRegex(cpp, r'\{0, 0, 2\},\s+\{\d+, 4, 0\},\s+\{0, 0, 1\},')
        self.assertIn('u" at "', cpp)
        # A text of an entry without values is kept as it is, "{0}" included.
        self.assertIn('u"Good {0}"', cpp)
        self.assertIn('static const Tables t { kBlob, kPieces, kFirst, kRows, 5, kMonths, kKeySlots, kSourceSlots, 16 };',
                      cpp)
        # Each key and source text is in the slot its hash leads to (entry + 1),
        # hashed as shell/Catalogue.cpp hashes: FNV-1a over UTF-16 code units.
        self.assertEqual(shell_strings.text_hash('a'), 0xe40c292c)
        self.assertIn('{%d, 1}' % shell_strings.text_hash('cancel'), cpp)
        self.assertIn('{%d, 4}' % shell_strings.text_hash('@在@'), cpp)
        self.assertEqual(cpp.count('{}'), 2 * 16 - 5 - 2)

    def test_a_doubled_apostrophe_is_one_with_values_or_without(self):
        quoted = [{'key': 'wallet.msg00001', 'src': '@的钱包', 'args': ['a1'], 'langs': 2, 'en': "{0}''s Wallet",
                   'zh': '{0}的钱包'},
                  {'key': 'wallet.msg00002', 'src': '今日', 'langs': 2, 'en': "Today''s", 'zh': '今日'}]
        with tempfile.TemporaryDirectory() as scratch:
            cpp = shell_strings.tables(catalogue_files(scratch, self.MAIN, quoted))
        self.assertIn('u"\'s Wallet"', cpp)
        self.assertIn('u"Today\'s"', cpp)
        self.assertNotIn("''", cpp)

    def test_members_of_a_group_stand_together_and_are_numbered_in_order(self):
        with tempfile.TemporaryDirectory() as scratch:
            paths = catalogue_files(scratch, self.MAIN, self.GROUP)
            decls, bodies = shell_strings.members(paths, 'wallet', 'Messages')
            self.assertIn('static constexpr int kFirstCatalogueEntry = 3;\nstatic constexpr int kMessageCount = 2;\n'
                          'QString msg00001(const QString& a1, const QString& a2) const;\nQString msg00002() const;\n',
                          decls)
            self.assertIn('inline QString Messages::msg00002() const { return message(2); }', bodies)
            apart = catalogue_files(scratch, self.MAIN, self.GROUP[:1] + [{'key': 'x', 'langs': 2, 'zh': '', 'en': ''}]
                                    + self.GROUP[1:])
            with self.assertRaises(DataError) as caught:
                shell_strings.members(apart, 'wallet', 'Messages')
            self.assertIn("the entries right under 'wallet' do not stand together", str(caught.exception))

    def test_faulty_entries_are_refused_with_their_place(self):
        cases = [
            ({'key': 'a', 'langs': 3, 'zh': '', 'en': ''}, '"langs" must be 2, 4 or 6'),
            ({'key': 'a', 'args': ['n'], 'langs': 2, 'zh': '{1}', 'en': '{0}'}, '"zh": {1} names no value'),
            ({'key': 'a', 'langs': 6, 'same': True, 'en': 'x', 'zh': 'y', 'ja': 'x', 'ko': 'x', 'th': 'x', 'vi': 'x'},
             'must read the same in every language'),
            ({'key': 'a', 'langs': 6, 'zh': 'x'}, 'missing "en"'),
            ({'key': 'a', 'src': '好', 'langs': 6, 'en': 'x'}, '"src" repeats wallet.msg00002'),
            ({'key': 'a', 'langs': 2, 'zh': 'x', 'en': 'x', 'fr': 'x'}, 'unknown fields fr'),
        ]
        with tempfile.TemporaryDirectory() as scratch:
            for entry, words in cases:
                with self.subTest(words):
                    with self.assertRaises(DataError) as caught:
                        shell_strings.tables(catalogue_files(scratch, self.MAIN, self.GROUP + [entry]))
                    self.assertIn('app-strings-wallet.json: entries[2]', str(caught.exception))
                    self.assertIn(words, str(caught.exception))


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
