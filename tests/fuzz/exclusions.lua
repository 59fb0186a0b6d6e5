-- Script functions the fuzzer does not call, each with the reason. A name
-- is the path the fuzzer prints ("cc.Node.setPosition", "registry.X.y",
-- "lfs.dir"); a name ending in "*" covers every name that begins with the
-- rest. Add a line here only for a function that must end, block or crash
-- the process by design, never to hide a fault.
return {
  ["LuaExtand.debugCrash"] = "crashes the process on purpose (the crash-dump test)",
  ["LuaExtand.openSignalCrash"] = "starts a thread that crashes the process on purpose",
  ["ManagerMainExport.createSubProcess"] = "starts real client-host sub-processes",
  ["cc.Ref.release"] = "hands back a reference the script may not own: an extra release frees an object " ..
                       "the engine still uses (the script's ownership error, as in the engine's own API)",
  ["cc.Ref.autorelease"] = "the same as release, one frame later",
  ["cc.Console.wait"] = "sleeps the engine thread for as many seconds as it is given: a script's own " ..
                        "pause, which blocks the frame loop by design",
  ["registry.lz.*"] = "lua-zlib's stream metatables: their userdata never reaches scripts (only the debug " ..
                      "library's registry does)",
  ["ltn12*"] = "LuaSocket's pump library: runs until the source ends, and a source made of a plain " ..
                "function never does (a loop by design, in the script library)",
  ["socket*"] = "LuaSocket (Debian's library): blocking network I/O by design (name lookups, connect, sleep)",
}
