# Debian packages behind every target (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

# Lua 5.1 built as C++: a Lua error unwinds as a C++ exception, so the
# destructors of a binding's locals run.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1-c++)
find_library(TOLUA_LIBRARY NAMES libtolua++5.1.a tolua++5.1 PATHS /usr/lib REQUIRED)
add_library(lua INTERFACE)
target_include_directories(lua INTERFACE ${LUA_INCLUDE_DIRS} /usr/include)
# tolua++ first: it needs Lua's symbols.
target_link_libraries(lua INTERFACE ${TOLUA_LIBRARY} PkgConfig::LUA)

pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
