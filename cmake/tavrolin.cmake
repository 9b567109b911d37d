# tav_library(NAME [DEPS lib...]): the static library of one source folder, named tav_NAME,
# built from every .cpp in the calling folder but main.cpp; includes are rooted at src/.
function(tav_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(sources)
        add_library(tav_${name} STATIC ${sources})
        target_include_directories(tav_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(tav_${name} PUBLIC ${ARG_DEPS})
    else()
        # A folder of headers only so far.
        add_library(tav_${name} INTERFACE)
        target_include_directories(tav_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(tav_${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# tav_test(NAME [DEPS lib...]): one GoogleTest executable from every .cpp in the calling folder.
function(tav_test name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 30)
endfunction()
