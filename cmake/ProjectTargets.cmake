# Helpers that keep each folder's CMakeLists short.

# Adds DIR when it has a CMakeLists.txt of its own; otherwise adds every
# immediate child folder of DIR that has one (so a folder gets its target
# when its first code lands, without editing the parent).
function(add_child_dirs_if dir)
  set(abs ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(NOT IS_DIRECTORY ${abs})
    return()
  endif()
  if(EXISTS ${abs}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children RELATIVE ${abs} ${abs}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${abs}/${child})
      add_child_dirs_if(${dir}/${child})
    endif()
  endforeach()
endfunction()

macro(add_child_dirs dir)
  add_child_dirs_if(${dir})
endmacro()

# client_share_precompiled(TARGET KIND HEADERS...): the target's C++ files
# are compiled with HEADERS precompiled, once for all targets of one KIND
# (libraries, test programs): the first target of a kind builds the header,
# the others reuse it. (Should a target's settings ever make the shared header
# unusable, the compiler says so, -Winvalid-pch, and reads the headers.)
function(client_share_precompiled target kind)
  get_property(host GLOBAL PROPERTY CLIENT_PRECOMPILED_${kind})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
    return()
  endif()
  set(headers)
  foreach(header ${ARGN})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/${header}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  set_property(GLOBAL PROPERTY CLIENT_PRECOMPILED_${kind} ${target})
endfunction()

# client_precompile(TARGET): a library's C++ files are compiled with the
# common standard headers (cmake/StdHeaders.h) precompiled.
function(client_precompile target)
  client_share_precompiled(${target} LIBRARY StdHeaders.h)
endfunction()

# project_library(NAME DIR <dir> [LIBS ...])
# A static library of every .cpp/.c below DIR (recursive).
function(project_library name)
  cmake_parse_arguments(PL "" "DIR" "LIBS;INCLUDES" ${ARGN})
  if(NOT PL_DIR)
    set(PL_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PL_DIR}/*.cpp ${PL_DIR}/*.c)
  add_library(${name} STATIC ${srcs})
  client_precompile(${name})
  target_include_directories(${name} PUBLIC ${PL_DIR} ${PL_INCLUDES} ${CMAKE_BINARY_DIR}/generated)
  if(PL_LIBS)
    target_link_libraries(${name} PUBLIC ${PL_LIBS})
  endif()
endfunction()

# client_test_code(TARGET): the settings of a test program's own code. The
# tests' bodies are thin (the code under test is in the libraries, built as
# configured), so they are compiled without optimisation, and the standard
# and GoogleTest headers that nearly every test file includes are
# precompiled: together this takes the tests' compile time to less than half.
function(client_test_code target)
  target_compile_options(${target} PRIVATE -O0)
  # The shared header is built by a program of its own with no settings of
  # its own (a test program's definitions would make it unusable for the
  # others).
  if(NOT TARGET test_precompiled_headers)
    add_executable(test_precompiled_headers ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHost.cpp)
    target_compile_options(test_precompiled_headers PRIVATE -O0)
    target_link_libraries(test_precompiled_headers PRIVATE GTest::gtest)
    client_share_precompiled(test_precompiled_headers TEST StdHeaders.h TestHeaders.h)
  endif()
  client_share_precompiled(${target} TEST)
  # The test files of one program are compiled eight to a unit: each unit
  # reads the precompiled headers once and instantiates GoogleTest's
  # templates once, which takes a third of the time of one file at a time.
  # A file that includes the X11 headers is compiled alone: Xlib's macros
  # (None, Bool, Status, True) would break the files after it in its unit.
  # docs/ARCHITECTURE.md (Tests) says how a file keeps its helpers apart.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # In a unit the files are included ones, which the compiler takes for
  # headers: it would warn of every test class whose fixture sits in the
  # file's anonymous namespace, a warning meant for types that headers share.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    file(STRINGS ${source} x11 REGEX "#include [<\"](X11/|GL/glx|.*PopupWindows[.]h)" LIMIT_COUNT 1)
    if(x11)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# project_tests(NAME [DIR <dir>] [LIBS ...] [EXCLUDE <subdir>...] [LABELS ...] [DISPLAY])
# One GoogleTest executable of every .cpp below DIR (but the EXCLUDE
# sub-folders, which build tests of their own), registered with CTest, each
# case with the LABELS (`ctest -L <label>` runs them).
# DISPLAY marks tests that need an X server: the test command runs them under
# xvfb-run; they also get the label "display".
# STILL_FRAMES <filter> registers the cases the GoogleTest filter picks once
# more, as still_frames.<case> with the label "still_frames", with the
# director walking the frames it would leave alone as still and aborting on
# one that shows a change nobody marked (CLIENT_CHECK_STILL_FRAMES=1).
function(project_tests name)
  cmake_parse_arguments(PT "DISPLAY" "DIR;TIMEOUT;STILL_FRAMES" "LIBS;EXCLUDE;LABELS" ${ARGN})
  if(NOT PT_DIR)
    set(PT_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT PT_TIMEOUT)
    set(PT_TIMEOUT 120)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PT_DIR}/*.cpp)
  foreach(excluded ${PT_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${PT_DIR}/${excluded}/")
  endforeach()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${PT_LIBS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  client_test_code(${name})
  set(props TIMEOUT ${PT_TIMEOUT})
  set(labels ${PT_LABELS})
  if(PT_DISPLAY)
    list(APPEND labels display)
  endif()
  if(labels)
    string(REPLACE ";" "\\;" labels "${labels}")
    list(APPEND props LABELS ${labels})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  if(PT_STILL_FRAMES)
    set(still_labels ${PT_LABELS} still_frames)
    if(PT_DISPLAY)
      list(APPEND still_labels display)
    endif()
    string(REPLACE ";" "\\;" still_labels "${still_labels}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX still_frames. TEST_FILTER ${PT_STILL_FRAMES}
                         PROPERTIES TIMEOUT ${PT_TIMEOUT} LABELS ${still_labels}
                                    ENVIRONMENT CLIENT_CHECK_STILL_FRAMES=1)
  endif()
endfunction()
