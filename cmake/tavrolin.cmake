# tav_separate(FILE...): sources of the calling folder that unity builds compile on their own, as
# their file-local names (or a #define before their includes) would clash with other files'.
function(tav_separate)
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# tav_library(NAME [DEPS lib...]): the static library of one source folder, named tav_NAME,
# built from every .cpp in the calling folder but main.cpp; includes are rooted at src/.
function(tav_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(sources)
        add_library(tav_${name} STATIC ${sources})
        # One batch per library, as for the tests: the shared headers are read once.
        set_target_properties(tav_${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
        target_include_directories(tav_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(tav_${name} PUBLIC ${ARG_DEPS})
    else()
        # A folder of headers only so far.
        add_library(tav_${name} INTERFACE)
        target_include_directories(tav_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(tav_${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# tav_test(NAME [DEPS lib...] [SOURCES file...]): one GoogleTest executable from every .cpp in the
# calling folder and the SOURCES of other folders.
# The memory check's tree (tools/check-memory) sets TAV_TEST_OBJECTS to the ordinary tree and
# links that tree's test objects with its own instrumented libraries instead of compiling the
# test code again: test code names the files it runs by their place in the build tree
# (tav_test_paths), found at run time.
function(tav_test name)
    cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
    if(TAV_TEST_OBJECTS)
        set(list ${TAV_TEST_OBJECTS}/test-objects/${name}.txt)
        if(NOT EXISTS ${list})
            return()
        endif()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
        file(STRINGS ${list} sources)
        set_source_files_properties(${sources} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
        if(NOT sources)
            return()
        endif()
        list(APPEND sources ${ARG_SOURCES})
    endif()
    add_executable(${name} ${sources})
    # One batch for all of them: test files share heavy headers (GoogleTest, the project's model)
    # whose parsing and template code then come once per executable, which halves their build.
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
    # Test code is built for a quick build (-Og compiles in about half the time of -O1, and the
    # suites spend their time in the code under test), the code under test with the build's own
    # flags. -Og's may-be-uninitialised warnings are known to be false (libstdc++'s stop_source).
    target_compile_options(${name} PRIVATE "$<$<CONFIG:Release>:-Og;-Wno-maybe-uninitialized>")
    tav_test_paths(${name} TAV_TEST_TEMP ${PROJECT_BINARY_DIR}/test-temp)
    if(NOT TAV_TEST_OBJECTS)
        file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/test-objects/${name}.txt
             CONTENT "$<JOIN:$<TARGET_OBJECTS:${name}>,\n>\n")
    endif()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 30)
    # all_tests builds every test executable and nothing else (tools/check-memory).
    if(NOT TARGET all_tests)
        add_custom_target(all_tests)
    endif()
    add_dependencies(all_tests ${name})
endfunction()

# tav_test_paths(TARGET NAME PATH...): defines each NAME in TARGET's code as PATH, a file of the
# build tree, found below the build tree the test runs from (tests/platform/build_tree.h).
function(tav_test_paths target)
    while(ARGN)
        list(POP_FRONT ARGN name path)
        target_compile_definitions(${target} PRIVATE
            "${name}=tav::test::built(\"$<PATH:RELATIVE_PATH,${path},${PROJECT_BINARY_DIR}>\")")
    endwhile()
endfunction()

# tav_embed(TARGET NAME FILE): links the bytes of FILE into TARGET. The target's sources include
# "embedded/NAME.h", which gives tav::embedded::NAME() as a span over those bytes.
function(tav_embed target name file)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: install the packages of debian-packages.txt")
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
    file(WRITE ${dir}/${name}.S
        "    .section .rodata\n"
        "    .balign 16\n"
        "    .global tav_embedded_${name}_begin\n"
        "    .global tav_embedded_${name}_end\n"
        "tav_embedded_${name}_begin:\n"
        "    .incbin \"${file}\"\n"
        "tav_embedded_${name}_end:\n"
        "    .section .note.GNU-stack,\"\",@progbits\n")
    file(WRITE ${dir}/${name}.h
        "#pragma once\n"
        "#include <span>\n"
        "extern \"C\" const unsigned char tav_embedded_${name}_begin[];\n"
        "extern \"C\" const unsigned char tav_embedded_${name}_end[];\n"
        "namespace tav::embedded {\n"
        "inline std::span<const unsigned char> ${name}() {\n"
        "    return {tav_embedded_${name}_begin, tav_embedded_${name}_end};\n"
        "}\n"
        "}  // namespace tav::embedded\n")
    # The assembler does not track .incbin: rebuild when the embedded file changes.
    set_source_files_properties(${dir}/${name}.S PROPERTIES OBJECT_DEPENDS ${file})
    target_sources(${target} PRIVATE ${dir}/${name}.S)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
