# Writes the source of programVersion(): the project version, with `git describe` appended when
# the sources are a git checkout. Run as a script at every build; the file is only rewritten when
# the text changes, so an unchanged checkout rebuilds nothing.
# usage: cmake -DSOURCE_DIR=... -DVERSION=... -DOUTPUT=... -P WriteVersion.cmake
set(text "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" describe --always --dirty --tags
                    WORKING_DIRECTORY "${SOURCE_DIR}"
                    OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result ERROR_QUIET)
    if(result EQUAL 0 AND described)
        string(APPEND text " (git ${described})")
    endif()
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [[
#include "app/Version.h"

namespace vorna {

std::string_view programVersion() { return "@text@"; }

}  // namespace vorna
]] @ONLY)
