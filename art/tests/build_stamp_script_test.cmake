# The build stamp follows HEAD's commit time in UTC, whatever the committer's time zone, a tree
# without git history gets the fixed fallback, and a SOURCE_DATE_EPOCH in the environment wins.
#   cmake -DSTAMP_SCRIPT=<build_stamp.cmake> -DWORK_DIR=<scratch folder> -P this file

# expect_stamp(SOURCE EXPECTED [EPOCH]): without EPOCH, SOURCE_DATE_EPOCH is unset for the run.
function(expect_stamp source expected)
  set(header ${WORK_DIR}/stamp.h)
  file(REMOVE ${header})
  if(ARGC GREATER 2)
    set(epoch SOURCE_DATE_EPOCH=${ARGV2})
  else()
    set(epoch --unset=SOURCE_DATE_EPOCH)
  endif()
  # The scratch folder may sit inside another checkout (a build dir in the repo): git must not
  # look above it.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${epoch} GIT_CEILING_DIRECTORIES=${WORK_DIR}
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
# A reproducible build's epoch stands before the commit time.
expect_stamp(${repo} "19700102-0001" 86460)
expect_stamp(${plain} "19700101-0000" 0)
