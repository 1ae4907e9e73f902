"""A C++ array of the words of a word list (one word a line), so that the
shipped library needs no data file beside it."""
import os
import re

from . import DataError, read_text

WORD = re.compile(r'[a-z]+')


def generate(input_path):
    name = os.path.basename(input_path)
    words = read_text(input_path).split('\n')
    if words and words[-1] == '':
        words.pop()
    for n, word in enumerate(words, 1):
        if not WORD.fullmatch(word):
            raise DataError('%s:%d: a word is lower-case letters only, not %r' % (name, n, word))
    body = ''.join('    "%s",\n' % w for w in words)
    return ('// Generated from %s at build time. Do not edit.\n'
            '#include <array>\n#include <string_view>\n\n'
            'namespace tolvana::walletcore::generated {\n'
            'extern const std::array<std::string_view, %d> kMnemonicWords;\n'
            'const std::array<std::string_view, %d> kMnemonicWords = {\n%s};\n'
            '}\n' % (name, len(words), len(words), body))
