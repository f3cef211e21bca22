# Writes the badge's build stamp header: the commit time of HEAD in UTC as YYYYMMDD-HHMM, so
# that two builds of one commit carry the same stamp. A tree without git history gets
# 19700101-0000. A SOURCE_DATE_EPOCH in the build's environment (reproducible builds) stands
# before the commit time. Run on every build; the header is rewritten only when the stamp changes.
#   cmake -DSOURCE_DIR=<repo> -DOUTPUT=<header> -P build_stamp.cmake

set(stamp "19700101-0000")
find_program(GIT_EXECUTABLE git)
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  string(TIMESTAMP stamp "%Y%m%d-%H%M" UTC)
elseif(GIT_EXECUTABLE)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%ct HEAD
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_result ERROR_QUIET)
  if(git_result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    # string(TIMESTAMP) formats SOURCE_DATE_EPOCH instead of the clock when it is set.
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    string(TIMESTAMP stamp "%Y%m%d-%H%M" UTC)
  endif()
endif()

set(content "#pragma once
// The build stamp shown in the editor's badge: HEAD's commit time in UTC (generated; do not edit).

#include <string_view>

namespace quenbury {

inline constexpr std::string_view BUILD_STAMP = \"${stamp}\";

}  // namespace quenbury
")

set(current "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} current)
endif()
if(NOT current STREQUAL content)
  file(WRITE ${OUTPUT} "${content}")
endif()
