"""The typed records, companions and table metadata of the wallet database,
from schema.json. The whole document is embedded too, for the migration
steps that read indexes, triggers and upgrades."""
from . import Reader, cxx_string, load_json, raw_string, read_text

# Column type -> (ColumnType, C++ type, reader, reader of a nullable column).
TYPES = {
    'INTEGER': ('ColumnType::Integer', 'qint64', 'integerAt', 'optionalIntegerAt'),
    'TEXT': ('ColumnType::Text', 'QString', 'textAt', 'optionalTextAt'),
    'DATETIME': ('ColumnType::DateTime', 'QDateTime', 'dateTimeAt', 'optionalDateTimeAt'),
}


def generate(schema_path):
    text = read_text(schema_path)
    doc = load_json(schema_path)
    r = Reader(schema_path)
    h = '// Generated from schema.json by codegen; do not edit.\n#pragma once\n'
    h += '#include "wallet/data/db/Companion.h"\n#include "wallet/data/db/Record.h"\n\n'
    all_tables = []
    for t, table in enumerate(r.items(doc, 'tables', '')):
        where = 'tables[%d]' % t
        tname = r.get(table, 'name', str, where)
        getter = r.name(table, 'getter', where)
        table_class = r.name(table, 'tableClass', where)
        record = r.name(table, 'record', where)
        dao = r.name(table, 'dao', where)
        has_companion = r.get(table, 'companion', bool, where)
        companion_class = r.name(table, 'companionClass', where)
        columns = r.items(table, 'columns', where)

        meta = 'inline constexpr ColumnMeta k%sColumns[] = {\n' % table_class
        getters, setters = '', ''
        for c, column in enumerate(columns):
            cwhere = '%s.columns[%d]' % (where, c)
            cname = r.get(column, 'name', str, cwhere)
            field = r.name(column, 'field', cwhere)
            ctype = r.get(column, 'type', str, cwhere)
            if ctype not in TYPES:
                r.fail(cwhere, 'unknown column type %r' % ctype)
            kind, cpp, read, opt_read = TYPES[ctype]
            nullable = r.get(column, 'nullable', bool, cwhere)
            default = r.get(column, 'default', str, cwhere, optional=True)
            flags = [r.get(column, key, bool, cwhere, default=False, optional=True)
                     for key in ('autoIncrement', 'unique', 'tablePrimaryKey')]
            default_lit = 'nullptr' if not default else '"%s"' % cxx_string(default)
            meta += '    {"%s", "%s", %s, %s, %s, %s},\n' % (
                cxx_string(cname), field, kind, _bool(nullable), default_lit, ', '.join(_bool(f) for f in flags))
            upper = field[0].upper() + field[1:]
            if nullable:
                getters += '    std::optional<%s> %s() const { return %s(%d); }\n' % (cpp, field, opt_read, c)
                setters += ('    %s& set%s(const std::optional<%s>& v) { setValue(%d, v ? toSqlValue(*v) : QVariant()); '
                            'return *this; }\n' % (companion_class, upper, cpp, c))
            else:
                getters += '    %s %s() const { return %s(%d); }\n' % (cpp, field, read, c)
                setters += ('    %s& set%s(const %s& v) { setValue(%d, toSqlValue(v)); return *this; }\n'
                            % (companion_class, upper, cpp, c))
            getters += ('    %s copyWith%s(const %s& v) const { return %s(withValue(%d, toSqlValue(v))); }\n'
                        % (record, upper, cpp, record, c))
        meta += '};\n'
        meta += ('inline constexpr TableMeta k%s{"%s", "%s", "%s", "%s", "%s", k%sColumns, %d};\n\n'
                 % (table_class, cxx_string(tname), getter, table_class, record, dao, table_class, len(columns)))
        h += meta
        h += 'class %s : public Record {\npublic:\n' % record
        h += '    %s() : Record(&k%s) {}\n' % (record, table_class)
        h += '    explicit %s(Record r) : Record(std::move(r)) {}\n' % record
        h += '    static const TableMeta& meta() { return k%s; }\n' % table_class
        h += '%s};\n\n' % getters
        if has_companion:
            h += 'class %s : public Companion {\npublic:\n' % companion_class
            h += '    %s() : Companion(&k%s) {}\n' % (companion_class, table_class)
            h += '    static const TableMeta& meta() { return k%s; }\n' % table_class
            h += '%s};\n\n' % setters
        all_tables.append('&k%s' % table_class)
    h += '// The tables in declaration order: the creation order of a new file.\n'
    h += 'inline constexpr const TableMeta* kAllTables[] = {%s};\n\n' % ', '.join(all_tables)
    h += 'inline constexpr const char kSchemaJson[] = %s;\n' % raw_string(text, 'schema', r.path)
    return h


def _bool(value):
    return 'true' if value else 'false'
