# Writes the build's constants: the detail string, the short commit hash of the source tree
# (nine hexadecimal digits; zeros outside a git tree) and the branch name given to the build.
# The file is rewritten only when a value changes, so an unchanged tree recompiles nothing.
execute_process(COMMAND git -C "${SOURCE}" rev-parse --short=9 HEAD
  OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR NOT hash MATCHES "^[0-9a-f]+$")
  set(hash "000000000")
endif()
string(SUBSTRING "${hash}" 0 9 hash)
set(text "#include \"qml/about/BuildInfo.h\"

namespace Vexalo::Orvena::Viza::BuildInfo {

const char* const detail = \"${DETAIL}\";
const char* const gitHash = \"${hash}\";
const char* const gitBranch = \"${BRANCH}\";

} // namespace Vexalo::Orvena::Viza::BuildInfo
")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
