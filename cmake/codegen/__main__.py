"""python3 -m codegen <kind> <arguments>: writes the C++ of one kind of data
file. A fault in the data stops with its place named and exit status 1."""
import argparse
import sys

from . import DataError, app_tables, im_core_tables, im_types, json_header, json_record, palette, shell_strings
from . import shell_string_table
from . import text_constant, wallet_l10n, wallet_schema, word_list, write_if_changed


def single(module, *inputs):
    """A generator of one output file: the inputs, then the output."""
    def run(args):
        write_if_changed(args.output, module.generate(*(getattr(args, name) for name in inputs)))
    return run, list(inputs) + ['output']


KINDS = {
    'app-tables': single(app_tables, 'entry_types', 'native_language'),
    'im-core-tables': single(im_core_tables, 'input'),
    'im-types': single(im_types, 'input'),
    'json-record': single(json_record, 'descriptor'),
    'shell-strings': single(shell_strings, 'strings'),
    'shell-string-table': single(shell_string_table, 'strings'),
    'wallet-schema': single(wallet_schema, 'schema'),
    'word-list': single(word_list, 'input'),
}


def main(argv):
    parser = argparse.ArgumentParser(prog='python3 -m codegen', description=__doc__)
    kinds = parser.add_subparsers(dest='kind', required=True)
    for kind, (run, names) in KINDS.items():
        sub = kinds.add_parser(kind)
        for name in names:
            sub.add_argument(name)
        sub.set_defaults(run=run)
    sub = kinds.add_parser('json-header')
    sub.add_argument('input')
    sub.add_argument('output')
    sub.add_argument('namespace')
    sub.set_defaults(run=lambda a: write_if_changed(a.output, json_header.generate(a.input, a.namespace)))
    sub = kinds.add_parser('text-constant')
    sub.add_argument('input')
    sub.add_argument('output')
    sub.add_argument('symbol')
    sub.set_defaults(run=lambda a: write_if_changed(a.output, text_constant.generate(a.input, a.symbol)))
    sub = kinds.add_parser('palette')
    for name in ('data', 'header', 'source', 'include'):
        sub.add_argument(name)
    sub.set_defaults(run=lambda a: palette.generate(a.data, a.header, a.source, a.include))
    sub = kinds.add_parser('wallet-l10n')
    for name in ('data', 'out_cpp', 'out_members', 'out_bodies'):
        sub.add_argument(name)
    sub.add_argument('langs', nargs='+')
    sub.set_defaults(run=lambda a: wallet_l10n.main(a.data, a.out_cpp, a.out_members, a.out_bodies, a.langs))

    args = parser.parse_args(argv)
    try:
        args.run(args)
    except DataError as e:
        sys.stderr.write('codegen %s: %s\n' % (args.kind, e))
        return 1
    except OSError as e:
        sys.stderr.write('codegen %s: %s: %s\n' % (args.kind, e.filename, e.strerror))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
