# Writes a C++ struct for a JSON record with key aliases from a descriptor:
#   {"record": "Name", "about": "...", "fields": [
#      {"name": "field", "read": ["camelKey", "snake_key"], "write": "snake_key"}, ...]}
# Every field is an optional text; a JSON value is kept as its text form
# (numbers as decimal text), null and a missing key leave it absent. The
# struct gets readKeys (the first key found wins) and toJson; the record's own
# source adds fromJson when reading needs more than the keys.
# Run as: cmake -DDESCRIPTOR=file.json -DOUT=header.h -P GenerateJsonRecord.cmake
file(READ "${DESCRIPTOR}" json)
string(JSON record GET "${json}" record)
string(JSON about GET "${json}" about)
string(JSON count LENGTH "${json}" fields)
math(EXPR last "${count} - 1")

set(decls "")
set(reads "")
set(writes "")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" fields ${i} name)
  string(JSON write GET "${json}" fields ${i} write)
  string(JSON readCount LENGTH "${json}" fields ${i} read)
  math(EXPR readLast "${readCount} - 1")
  set(keys "")
  foreach(k RANGE ${readLast})
    string(JSON key GET "${json}" fields ${i} read ${k})
    list(APPEND keys "QStringLiteral(\"${key}\")")
  endforeach()
  list(JOIN keys ", " keyList)
  string(APPEND decls "    std::optional<QString> ${name};\n")
  string(APPEND reads "    r.${name} = JsonText::firstOf(json, {${keyList}});\n")
  string(APPEND writes "    JsonText::put(json, QStringLiteral(\"${write}\"), ${name});\n")
endforeach()

set(h "// Generated from ${DESCRIPTOR}; edit the descriptor, not this file.\n#pragma once\n")
string(APPEND h "// ${about}\n")
string(APPEND h "#include \"wallet/model/JsonText.h\"\n\n#include <QJsonObject>\n#include <QString>\n#include <optional>\n\n")
string(APPEND h "struct ${record} {\n${decls}\n")
string(APPEND h "    // Reads the keys only, the first key found for each field.\n")
string(APPEND h "    static ${record} readKeys(const QJsonObject& json)\n    {\n        ${record} r;\n")
string(REPLACE "    r." "        r." reads2 "${reads}")
string(APPEND h "${reads2}        return r;\n    }\n")
string(APPEND h "    // Present fields under their written keys.\n")
string(APPEND h "    QJsonObject toJson() const\n    {\n        QJsonObject json;\n")
string(REPLACE "    JsonText::put" "        JsonText::put" writes2 "${writes}")
string(APPEND h "${writes2}        return json;\n    }\n")
string(APPEND h "    static ${record} fromJson(const QJsonObject& json);\n")
string(APPEND h "};\n")

if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL h)
  file(WRITE "${OUT}" "${h}")
endif()
