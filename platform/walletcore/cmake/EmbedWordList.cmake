# Turns the word list (one word a line) into a C++ array at build time, so the
# shipped library needs no data file beside it.
file(STRINGS ${INPUT} words)
list(LENGTH words count)
set(body "")
foreach(word ${words})
  string(APPEND body "    \"${word}\",\n")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from ${NAME} at build time. Do not edit.\n"
"#include <array>\n#include <string_view>\n\n"
"namespace tolvana::walletcore::generated {\n"
"extern const std::array<std::string_view, ${count}> kMnemonicWords;\n"
"const std::array<std::string_view, ${count}> kMnemonicWords = {\n${body}};\n"
"}\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
