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

# Every pkg-config module of the project, found once here (the root's
# directory, so each target of every folder below can link it).
#
# Archives and compression: zip archives (engine/files) and zlib.
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
# Lua C modules of our own (lua-modules/): lsqlite3 and the protocol buffers.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PROTOBUF REQUIRED IMPORTED_TARGET protobuf)
# The runtime's file-transfer messages (src/app-shell), for the lite runtime.
pkg_check_modules(PROTOBUF_LITE REQUIRED IMPORTED_TARGET protobuf-lite)
# Windows and their properties (platform/, the GL view, the tests' own
# connections); the dialogs and the console window (platform/gtk/).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# The GL view (engine/view): a GLFW window on X11 with a GLEW-loaded GL context.
pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
# HTTP and downloads over libcurl (engine/network, the script extras),
# WebSocket over libwebsockets.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LWS REQUIRED IMPORTED_TARGET libwebsockets)
# Text (engine/text): installed fonts through fontconfig, font files through
# FreeType, shaping through HarfBuzz.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Images (engine/image): PNG through libpng, JPEG through libjpeg. Property
# lists (sprite sheets, engine/files) through pugixml.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# The audio engine (engine/audio): OpenAL Soft for output, libsndfile (WAV,
# OGG/Vorbis, FLAC) and libmpg123 (MP3) for decoding.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
# MD5 checksums of downloaded assets (engine/extension).
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
# Real input for the tests that drive windows, the frames a window shows
# (the DAMAGE extension) and the cursor it shows (XFIXES): tests only.
pkg_check_modules(XTEST REQUIRED IMPORTED_TARGET xtst xdamage xfixes)
