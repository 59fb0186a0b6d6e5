# Sourced by the scripts that build (run, test, test-under-load,
# test-sanitized): one way to configure a build folder, so that each reuses
# what another built in the same folder instead of recompiling it for other
# settings.
#
#   configure_build FOLDER [CMAKE ARGUMENTS...]
#
# A normal build: RelWithDebInfo with line tables only (-g1; backtraces keep
# files and lines, a debugger loses local variables; a hand-configured folder
# keeps full debug information). Every compile goes through ccache, which
# scripts/setup installs, so that a folder built again from nothing takes
# what it compiled before from the cache (a new folder or clone compiles
# afresh: the precompiled headers hold their folder's paths). Extra
# arguments go to cmake after these.
configure_build() {
  local folder="$1"
  shift
  local launchers=()
  if command -v ccache >/dev/null 2>&1; then
    launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$here" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLIENT_DEBUG_INFO=lines \
    "${launchers[@]}" "$@" >/dev/null
}
