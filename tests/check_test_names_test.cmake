# cmake -D CTEST=ctest -D CHECK=check_test_names.cmake -D WORK=folder
#       -P check_test_names_test.cmake
# The test-name check on test folders made here: it fails and names each
# test whose name is over 160 characters or holds a memory dump or a
# pointer, and no other, whatever else a name holds; on a folder of good
# names it passes.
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

string(REPEAT "x" 144 x144)
set(at_limit "Cases/Suite.${x144}/Fit") # 160 characters
set(over_limit "Cases/Suite.${x144}/Over") # 161
set(dump "Cases/Suite.Name/Kanji  # GetParam() = 40-byte object <2A-92 A1-84 D3-55 00-00>")
set(pointer "Cases/Suite.Name/At0x55d3a184922a")
set(good_names "${at_limit}" "Suite.Plain" "Cases/Suite.Name/Kanji"
               "Cases/Suite.Name/Colour0x0085F3FF")
set(bad_names "${over_limit}" "${dump}" "${pointer}")
# Names that a CMake list would cut wrongly, each put after a bad name:
# written and looked for one by one.
set(bracket_name "Open[bracket")
set(semicolon_name "Semi;colon")

# One test per name, in a folder and its subfolder.
set(mixed "${WORK}/mixed")
file(MAKE_DIRECTORY "${mixed}/sub")
set(top "")
set(sub "")
foreach(name IN LISTS good_names bad_names)
    string(APPEND top "add_test([=[${name}]=] /bin/true)\n")
    string(APPEND sub "add_test([=[${name}/InSub]=] /bin/true)\n")
endforeach()
string(APPEND top "add_test([=[${bracket_name}]=] /bin/true)\n")
string(APPEND sub "add_test([=[${semicolon_name}]=] /bin/true)\n")
file(WRITE "${mixed}/CTestTestfile.cmake" "${top}subdirs(sub)\n")
file(WRITE "${mixed}/sub/CTestTestfile.cmake" "${sub}")
check("${mixed}")
expect("a folder with bad names passed: ${check_output}" NOT check_status EQUAL 0)
string(FIND "${check_output}" "tests whose names change" start)
expect("the failure does not say why: ${check_output}" start GREATER -1)
foreach(name IN LISTS bad_names)
    string(FIND "${check_output}" "  ${name} (" at)
    expect("${name} is not named: ${check_output}" at GREATER -1)
endforeach()
foreach(name "${dump}/InSub" "${pointer}/InSub")
    string(FIND "${check_output}" "  ${name} (" at)
    expect("${name} is not named: ${check_output}" at GREATER -1)
endforeach()
foreach(name IN LISTS good_names)
    string(FIND "${check_output}" "  ${name} (" at)
    expect("${name} is named but is good: ${check_output}" at EQUAL -1)
endforeach()
string(FIND "${check_output}" "  ${bracket_name} (" at)
expect("${bracket_name} is named but is good: ${check_output}" at EQUAL -1)
string(FIND "${check_output}" "  ${semicolon_name} (" at)
expect("${semicolon_name} is named but is good: ${check_output}" at EQUAL -1)

# Only good names.
set(good "${WORK}/good")
set(text "")
foreach(name IN LISTS good_names)
    string(APPEND text "add_test([=[${name}]=] /bin/true)\n")
endforeach()
string(APPEND text "add_test([=[${bracket_name}]=] /bin/true)\n"
       "add_test([=[${semicolon_name}]=] /bin/true)\n")
file(WRITE "${good}/CTestTestfile.cmake" "${text}")
check("${good}")
expect("a folder of good names failed: ${check_output}" check_status EQUAL 0)
list(LENGTH good_names count)
math(EXPR count "${count} + 2")
string(FIND "${check_output}" "all ${count} test names are stable" at)
expect("the count of tests is not reported: ${check_output}" at GREATER -1)
string(FIND "${check_output}" "(160): ${at_limit}" at)
expect("the longest name is not reported: ${check_output}" at GREATER -1)

file(REMOVE_RECURSE "${WORK}")
if(failures)
    message(FATAL_ERROR "the test-name check:${failures}")
endif()
message("the test-name check names the long names and the memory dumps, and only those")
