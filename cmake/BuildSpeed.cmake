# Settings that shorten a build without changing what it builds.
#
# The linker: lld when the compiler can use it. The test programs each link
# most of the house (tens of megabytes with debug information), and lld
# links them several times faster than the default linker.
option(CLIENT_USE_LLD "Link with lld when it is installed" ON)
if(CLIENT_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" CLIENT_HAVE_LLD)
  if(CLIENT_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# CLIENT_DEBUG_INFO: "full" (-g, the default of a RelWithDebInfo build) or
# "lines" (-g1: line tables only, about a quarter less compile time; crash
# reports and backtraces keep their functions, files and lines, a debugger
# loses local variables). The scripts build with "lines" (scripts/lib/configure.sh).
set(CLIENT_DEBUG_INFO full CACHE STRING "Debug information of a RelWithDebInfo build: full or lines")
set_property(CACHE CLIENT_DEBUG_INFO PROPERTY STRINGS full lines)
if(CLIENT_DEBUG_INFO STREQUAL "lines")
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
elseif(NOT CLIENT_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "CLIENT_DEBUG_INFO must be full or lines, not '${CLIENT_DEBUG_INFO}'")
endif()

# ccache caches a file built with a precompiled header (the tests' own code,
# see client_test_code) only when told to ignore the header's macros and
# time stamps.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
