"""The IM core's constants from im-core-tables.json: packet types, the
sender's result codes and the keep-alive timing of each sense mode."""
from . import Reader, load_json


def generate(input_path):
    doc = load_json(input_path)
    r = Reader(input_path)
    h = '// Generated from im-core-tables.json by codegen; edit the JSON.\n#pragma once\n\n'
    h += '// Packet types of the wire format.\nstruct ProtocalType {\n'
    for i, row in enumerate(r.items(doc, 'packetTypes', '')):
        where = 'packetTypes[%d]' % i
        description = r.get(row, 'description', str, where)
        if '\n' in description:
            r.fail(where, 'a description is one line')
        h += '    static constexpr int %s = %d; // %s\n' % (r.name(row, 'name', where), r.get(row, 'value', int, where),
                                                          description)
    h += '};\n\n// Result codes of the packet sender.\nstruct SendCode {\n'
    for i, row in enumerate(r.items(doc, 'sendResultCodes', '')):
        where = 'sendResultCodes[%d]' % i
        h += '    static constexpr int %s = %d;\n' % (r.name(row, 'name', where), r.get(row, 'code', int, where))
    h += ('};\n\n// Keep-alive interval and connection time-out per sense mode.\nstruct SenseModeRow {\n    int mode;\n'
          '    int keepAliveIntervalMs;\n    int connectionTimeoutMs;\n};\ninline constexpr SenseModeRow kSenseModes[] = {\n')
    for i, row in enumerate(r.items(doc, 'senseModes', '')):
        where = 'senseModes[%d]' % i
        h += '    { %d, %d, %d },\n' % tuple(r.get(row, k, int, where)
                                           for k in ('mode', 'keepAliveIntervalMs', 'connectionTimeoutMs'))
    h += '};\n'
    return h
