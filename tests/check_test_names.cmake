# cmake -D CTEST=ctest -D BUILD=folder -P check_test_names.cmake
# Fails, naming them, when any test that ctest runs in BUILD has a name
# longer than 160 characters or one that holds a memory dump: GoogleTest's
# print of a value it has no printer for ("40-byte object <2A-92 ...>") or a
# heap pointer. Such a name changes from build to build, so a test cannot be
# picked by it, and it pads every line of ctest's output.
set(limit 160)
execute_process(COMMAND ${CTEST} --show-only WORKING_DIRECTORY ${BUILD} TIMEOUT 60
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest could not list the tests: ${status}")
endif()
# One line per test, "  Test #12: Suite.Name"; a name cannot hold a line
# feed. The listing is walked line by line as a string, not as a CMake list,
# which a name holding ';', '[' or ']' would cut wrongly.
string(REPEAT "[0-9a-fA-F]" 9 nine_hex_digits)
set(count 0)
set(longest "")
set(bad "")
while(NOT listing STREQUAL "")
    string(FIND "${listing}" "\n" end)
    if(end EQUAL -1)
        set(line "${listing}")
        set(listing "")
    else()
        string(SUBSTRING "${listing}" 0 ${end} line)
        math(EXPR next "${end} + 1")
        string(SUBSTRING "${listing}" ${next} -1 listing)
    endif()
    if(NOT line MATCHES "^ *Test +#[0-9]+: (.*)$")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    math(EXPR count "${count} + 1")
    string(LENGTH "${name}" length)
    string(LENGTH "${longest}" longest_length)
    if(length GREATER longest_length)
        set(longest "${name}")
    endif()
    if(length GREATER limit)
        string(APPEND bad "\n  ${name} (${length} characters)")
    elseif(name MATCHES "[0-9]+-byte object <")
        string(APPEND bad "\n  ${name} (a memory dump)")
    elseif(name MATCHES "0x${nine_hex_digits}")
        string(APPEND bad "\n  ${name} (a pointer)")
    endif()
endwhile()
if(count EQUAL 0)
    message(FATAL_ERROR "ctest listed no tests in ${BUILD}")
endif()
if(NOT bad STREQUAL "")
    message(FATAL_ERROR "tests whose names change from build to build or are over ${limit} "
                        "characters (name a parameterised suite's cases with CaseName, "
                        "tests/support/case_name.h):${bad}")
endif()
string(LENGTH "${longest}" longest_length)
message("all ${count} test names are stable and at most ${limit} characters; the longest "
        "(${longest_length}): ${longest}")
