# cmake -D CTEST=ctest -D CHECK=check_time_limits.cmake -D WORK=folder
#       -P check_time_limits_test.cmake
# The time-limit check on test folders made here: it fails and names each
# test without a limit (none, or zero) and no test that has one, whatever
# its name holds; on a folder whose tests all have one it passes.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")

# check(FOLDER): runs the check on FOLDER; its status and output in
# check_status and check_output.
function(check folder)
    execute_process(COMMAND ${CMAKE_COMMAND} -D CTEST=${CTEST} -D BUILD=${folder} -P ${CHECK}
                    TIMEOUT 60 OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    set(check_status "${status}" PARENT_SCOPE)
    set(check_output "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures "")
# expect(WHAT CONDITION...): WHAT is a failure unless the condition holds.
function(expect what)
    if(NOT (${ARGN}))
        set(failures "${failures}\n  ${what}" PARENT_SCOPE)
    endif()
endfunction()

# Some with a limit, some without, in a folder and its subfolder.
set(mixed "${WORK}/mixed")
file(MAKE_DIRECTORY "${mixed}/sub")
file(WRITE "${mixed}/CTestTestfile.cmake"
     "add_test(Limited /bin/true)\n"
     "set_tests_properties(Limited PROPERTIES TIMEOUT 5)\n"
     "add_test(Unlimited /bin/true)\n"
     "add_test(\"Brackets[1]\" /bin/true)\n"
     "set_tests_properties(\"Brackets[1]\" PROPERTIES TIMEOUT 5 ENVIRONMENT \"A=[x\")\n"
     "subdirs(sub)\n")
file(WRITE "${mixed}/sub/CTestTestfile.cmake"
     "add_test(ZeroLimit /bin/true)\n"
     "set_tests_properties(ZeroLimit PROPERTIES TIMEOUT 0)\n"
     "add_test(\"Open[bracket\" /bin/true \"]\")\n"
     "add_test(Suite.LimitedToo /bin/true)\n"
     "set_tests_properties(Suite.LimitedToo PROPERTIES TIMEOUT 30 WORKING_DIRECTORY /tmp)\n")
check("${mixed}")
expect("a folder with tests without limits passed: ${check_output}" NOT check_status EQUAL 0)
string(REGEX MATCH "without a time limit[^\n]*\n(.*)" names "${check_output}")
set(names "${CMAKE_MATCH_1}")
foreach(name Unlimited ZeroLimit "Open[bracket")
    string(FIND "${names}" "  ${name}\n" at)
    expect("${name} is not named: ${check_output}" at GREATER -1)
endforeach()
foreach(name Limited "Brackets[1]" Suite.LimitedToo)
    string(FIND "${names}" "  ${name}\n" at)
    expect("${name} has a limit but is named: ${check_output}" at EQUAL -1)
endforeach()

# Each test has a TIMEOUT property, but one is 0 (no limit); one without a
# limit is itself named TIMEOUT. Neither may pass for a limit.
foreach(case zero named)
    set(folder "${WORK}/${case}")
    if(case STREQUAL zero)
        set(unlimited ZeroLimit)
        set(second "add_test(ZeroLimit /bin/true)\n"
                   "set_tests_properties(ZeroLimit PROPERTIES TIMEOUT 0)\n")
        string(JOIN "" second ${second})
    else()
        set(unlimited TIMEOUT)
        set(second "add_test(TIMEOUT /bin/true)\n")
    endif()
    file(WRITE "${folder}/CTestTestfile.cmake"
         "add_test(Limited /bin/true)\nset_tests_properties(Limited PROPERTIES TIMEOUT 5)\n"
         "${second}")
    check("${folder}")
    expect("${case}: a test without a limit passed: ${check_output}" NOT check_status EQUAL 0)
    string(FIND "${check_output}" "time limit (give each a class" at)
    string(FIND "${check_output}" "  ${unlimited}\n" named_at)
    expect("${case}: ${unlimited} is not named: ${check_output}"
           at GREATER -1 AND named_at GREATER at)
endforeach()

# All with a limit.
set(limited "${WORK}/limited")
file(WRITE "${limited}/CTestTestfile.cmake"
     "add_test(First /bin/true)\n"
     "set_tests_properties(First PROPERTIES TIMEOUT 5)\n"
     "add_test(Second /bin/true)\n"
     "set_tests_properties(Second PROPERTIES TIMEOUT 300)\n")
check("${limited}")
expect("a folder whose tests all have limits failed: ${check_output}" check_status EQUAL 0)
string(FIND "${check_output}" "all 2 tests have a time limit" at)
expect("the count of tests is not reported: ${check_output}" at GREATER -1)

file(REMOVE_RECURSE "${WORK}")
if(failures)
    message(FATAL_ERROR "the time-limit check:${failures}")
endif()
message("the time-limit check names the tests without a limit, and only those")
