# CLIENT_SANITIZE_ADDRESS: the whole build (libraries, tests, the fuzzer and
# client-host) with AddressSanitizer and UndefinedBehaviorSanitizer, meant
# for a build folder of its own (scripts/test uses build-asan). An undefined
# behaviour report ends the program like a bad access does, so a test that
# meets one fails. Light optimisation and little debug information keep the
# build and the runs short; the reports still name files and lines.
if(NOT CLIENT_SANITIZE_ADDRESS)
  return()
endif()
if(CLIENT_SANITIZE_THREAD)
  message(STATUS "CLIENT_SANITIZE_ADDRESS: the ThreadSanitizer variants are left to the normal build")
  set(CLIENT_SANITIZE_THREAD OFF CACHE BOOL "" FORCE)
endif()
set(client_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(${client_sanitize_flags})
add_link_options(${client_sanitize_flags})
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 -g1" CACHE STRING "" FORCE)
  set(CMAKE_${lang}_FLAGS_DEBUG "-O1 -g1" CACHE STRING "" FORCE)
endforeach()

# Test programs start once per test, over a thousand times a run. Built as
# position-dependent executables they carry no relocations for the loader to
# apply, which takes about half the start-up time of a sanitized program.
# (The normal build keeps position-independent executables.)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
include(CheckPIESupported)
check_pie_supported()
