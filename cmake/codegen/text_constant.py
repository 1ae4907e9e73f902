"""One C++ string constant holding a text file's content, less the white
space around it."""
import os

from . import cxx_string, read_text


def generate(input_path, symbol):
    return ('// Generated from data/%s; edit the data file, not this one.\n#pragma once\n\n'
            'inline constexpr char %s[] = "%s";\n' % (os.path.basename(input_path), symbol,
                                                      cxx_string(read_text(input_path).strip())))
