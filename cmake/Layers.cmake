# Unity builds (-DBRISAL_UNITY=ON): each library and test program compiles
# its sources in batches, several .cpp files per compiler run, which saves
# parsing the same headers again for every file. A source that cannot share a
# batch with others is listed in cmake/UnitySkip.txt (scripts/unity-clashes
# finds them). Off, every file is compiled on its own, which rebuilds quicker
# after editing one file.
option(BRISAL_UNITY "Compile each library and test program in unity batches" OFF)
set(BRISAL_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")

# Paths relative to the project root, one a line; '#' starts a comment.
set(brisal_unity_skip_file ${PROJECT_SOURCE_DIR}/cmake/UnitySkip.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${brisal_unity_skip_file})
set(brisal_unity_skip)
if(EXISTS ${brisal_unity_skip_file})
  file(STRINGS ${brisal_unity_skip_file} lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      list(APPEND brisal_unity_skip ${PROJECT_SOURCE_DIR}/${line})
    endif()
  endforeach()
endif()

function(brisal_unity target srcs)
  if(NOT BRISAL_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${BRISAL_UNITY_BATCH})
  foreach(s IN LISTS srcs)
    if(s IN_LIST brisal_unity_skip)
      set_source_files_properties(${s} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Each layer is a static library made of every source below its folder, so a
# new file needs no edit here.
function(brisal_add_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.c ${dir}/*.h ${dir}/*.hpp)
  set(has_source FALSE)
  foreach(s IN LISTS srcs)
    if(s MATCHES "\\.(c|cpp)$")
      set(has_source TRUE)
    endif()
  endforeach()
  if(NOT has_source)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name}: no sources yet\n")
    list(APPEND srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  brisal_unity(${name} "${srcs}")
endfunction()

# One GoogleTest executable per library, made of every test source below its
# folder; CTest runs each test case as its own process.
function(brisal_add_tests name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  brisal_unity(${name} "${srcs}")
  target_compile_definitions(${name} PRIVATE BRISAL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
