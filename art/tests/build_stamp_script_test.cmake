# The build stamp follows HEAD's commit time in UTC, whatever the committer's time zone, and a
# tree without git history gets the fixed fallback.
#   cmake -DSTAMP_SCRIPT=<build_stamp.cmake> -DWORK_DIR=<scratch folder> -P this file

function(expect_stamp source expected)
  set(header ${WORK_DIR}/stamp.h)
  file(REMOVE ${header})
  # The scratch folder may sit inside another checkout (a build dir in the repo): git must not
  # look above it.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_CEILING_DIRECTORIES=${WORK_DIR}
                          ${CMAKE_COMMAND} -DSOURCE_DIR=${source} -DOUTPUT=${header} -P ${STAMP_SCRIPT}
                  RESULT_VARIABLE result)
  file(READ ${header} content)
  if(NOT result EQUAL 0 OR NOT content MATCHES "BUILD_STAMP = \"${expected}\";")
    message(FATAL_ERROR "expected stamp ${expected} for ${source}, got:\n${content}")
  endif()
endfunction()

function(commit_at repo date)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env GIT_COMMITTER_DATE=${date} GIT_AUTHOR_DATE=2001-01-01T00:00:00Z
            git -C ${repo} -c user.name=stamp -c user.email=stamp@example.invalid -c commit.gpgsign=false
            commit --allow-empty -q -m "stamp"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not commit in ${repo}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(repo ${WORK_DIR}/repo)
set(plain ${WORK_DIR}/plain)
file(MAKE_DIRECTORY ${repo} ${plain})

expect_stamp(${plain} "19700101-0000")

execute_process(COMMAND git init -q ${repo} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "git init failed")
endif()
commit_at(${repo} "2024-02-29T23:59:59Z")
expect_stamp(${repo} "20240229-2359")
# The committer's clock read 01:30 at UTC+2: the stamp says 23:30 the day before.
commit_at(${repo} "2024-03-01T01:30:00+02:00")
expect_stamp(${repo} "20240229-2330")
