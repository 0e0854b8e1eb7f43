# cmake -D CTEST=ctest -D BUILD=folder -P check_time_limits.cmake
# Fails, naming them, when any test that ctest runs in BUILD has no time
# limit: such a test could hang the suite until ctest's own default of 25
# minutes.
execute_process(COMMAND ${CTEST} --show-only=json-v1 WORKING_DIRECTORY ${BUILD} TIMEOUT 60
                OUTPUT_VARIABLE json RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest could not list the tests: ${status}")
endif()
string(JSON tests GET "${json}" tests)
string(JSON count LENGTH "${tests}")
if(count EQUAL 0)
    message(FATAL_ERROR "ctest listed no tests in ${BUILD}")
endif()
# Fast path: every test carries at most one TIMEOUT property, so as many of
# them with a value above zero as there are tests means that none is
# missing. A TIMEOUT of 0 is no limit at all, and a test may itself be named
# TIMEOUT: only a property's name followed by its value counts, and only a
# value with a digit from 1 to 9 before any point (any other goes the slow
# way). Walking the tests one by one parses the whole listing once per test,
# which takes a minute on a loaded machine; it is only needed to name the
# tests without a limit.
string(REGEX MATCHALL
       "\"name\"[ \n]*:[ \n]*\"TIMEOUT\"[ \n]*,[ \n]*\"value\"[ \n]*:[ \n]*[0-9]*[1-9]" limits
       "${json}")
list(LENGTH limits limit_count)
if(limit_count EQUAL count)
    message("all ${count} tests have a time limit")
    return()
endif()
math(EXPR last "${count} - 1")
set(unlimited "")
foreach(i RANGE ${last})
    string(JSON test GET "${tests}" ${i})
    string(JSON name GET "${test}" name)
    set(limit 0)
    string(JSON properties ERROR_VARIABLE none GET "${test}" properties)
    if(NOT none)
        string(JSON property_count LENGTH "${properties}")
        math(EXPR last_property "${property_count} - 1")
        foreach(p RANGE ${last_property})
            string(JSON property_name GET "${properties}" ${p} name)
            if(property_name STREQUAL "TIMEOUT")
                string(JSON limit GET "${properties}" ${p} value)
            endif()
        endforeach()
    endif()
    if(NOT limit GREATER 0)
        list(APPEND unlimited ${name})
    endif()
endforeach()
if(unlimited)
    list(JOIN unlimited "\n  " names)
    message(FATAL_ERROR "tests without a time limit (give each a class with qelvon_add_test, "
                        "qelvon_discover_tests or qelvon_test_class):\n  ${names}")
endif()
message("all ${count} tests have a time limit")
