-- The fuzzer's driver: one round. It finds every script function of the
-- host by walking the tables at run time (the modules and class tables that
-- the registrations made, the Lua C modules of package.preload, the methods
-- of the objects that calls return), then calls them, each in pcall, with
-- argument lists drawn from values that scripts get wrong. Every choice
-- comes from the seed, the round and the case number, so a replay of the
-- same round and case makes the same calls.
--
-- Called by the host with (fuzzhost, config); returns the number of calls
-- made and the number of functions found.
local host, config = ...

local unpack, pcall, type, pairs, tostring = unpack, pcall, type, pairs, tostring
local registry = debug.getregistry()
-- A frame may take this many call limits: it draws the whole scene.
local frameLimits = 3

local exclusions = dofile(config.dir .. "/exclusions.lua")

------------------------------------------------------------------------------
-- Random numbers of our own (Park-Miller), so that nothing a binding does
-- with the C library's generator changes the sequence.

local function newRandom(...)
  local state = 1
  for _, part in ipairs({...}) do
    state = (state * 48271 + (part % 2147483647)) % 2147483647
    state = (state * 16807) % 2147483647
  end
  if state == 0 then state = 1 end
  local r = {}
  function r.next()
    state = (state * 16807) % 2147483647
    return state
  end
  function r.int(n) return r.next() % n + 1 end          -- 1..n
  function r.chance(p) return r.next() < p * 2147483647 end
  function r.pick(list) return list[r.int(#list)] end
  return r
end

------------------------------------------------------------------------------
-- Discovery.

-- Lua's own library: not the host's code.
local standardGlobals = {}
for name in ("assert collectgarbage dofile error gcinfo getfenv getmetatable ipairs load loadfile " ..
             "loadstring module newproxy next pairs pcall rawequal rawget rawset require select setfenv " ..
             "setmetatable tonumber tostring type unpack xpcall _G _VERSION string table math io os debug " ..
             "coroutine package fuzzhost"):gmatch("%S+") do
  standardGlobals[name] = true
end
local standardLibraries = {
  string = "byte char dump find format gfind gmatch gsub len lower match rep reverse sub upper",
  table = "concat foreach foreachi getn insert maxn remove setn sort",
  math = "abs acos asin atan atan2 ceil cos cosh deg exp floor fmod frexp huge ldexp log log10 max min " ..
         "mod modf pi pow rad random randomseed sin sinh sqrt tan tanh",
  os = "clock date difftime execute exit getenv remove rename setlocale time tmpname",
  io = "close flush input lines open output popen read stderr stdin stdout tmpfile type write",
  coroutine = "create resume running status wrap yield",
  debug = "debug getfenv gethook getinfo getlocal getmetatable getregistry getupvalue setfenv sethook " ..
          "setlocal setmetatable setupvalue traceback",
  package = "config cpath loaded loaders loadlib path preload seeall",
}

-- The registry name of every class table (the binding runtime keeps one
-- per script type).
local classNames = {}
for name, value in pairs(registry) do
  if type(name) == "string" and type(value) == "table" then classNames[value] = name end
end

local targets = {}       -- {name=, fn=, class=, isSelf=}
local byName = {}
local visited = {}

-- CLIENT_FUZZ_SKIP: more names to leave out for one run (comma-separated,
-- "*" at the end as in exclusions.lua), to look past a finding before it is
-- fixed.
for name in (os.getenv("CLIENT_FUZZ_SKIP") or ""):gmatch("[^,]+") do
  exclusions[name] = "skipped for this run"
end

local function excluded(name)
  if exclusions[name] then return true end
  for pattern in pairs(exclusions) do
    if pattern:sub(-1) == "*" and name:sub(1, #pattern - 1) == pattern:sub(1, -2) then return true end
  end
  return false
end

-- `class`: the class table (or plain metatable) whose objects the function
-- takes as self; `isSelf` tests a value for being one of them.
local function addTarget(name, fn, class, isSelf)
  if byName[name] or excluded(name) then return end
  local t = {name = name, fn = fn, class = class, isSelf = isSelf}
  byName[name] = t
  targets[#targets + 1] = t
end

local function sortedKeys(t)
  local keys = {}
  for k in pairs(t) do
    if type(k) == "string" then keys[#keys + 1] = k end
  end
  table.sort(keys)
  return keys
end

local function kindOf(className)
  return function(value)
    local ok, kind = pcall(tolua.iskindof, value, className)
    return ok and kind
  end
end

local function walk(t, path, class, isSelf)
  if visited[t] then return end
  visited[t] = true
  local fields = t
  if classNames[t] and tolua then
    class, isSelf = t, kindOf(classNames[t])
    -- Its resolved methods repeat the class's and its bases' functions.
    local resolved = registry.toluafix_resolved and registry.toluafix_resolved[t]
    if resolved then visited[resolved] = true end
  end
  for _, k in ipairs(sortedKeys(fields)) do
    local v = rawget(fields, k)
    local name = path .. "." .. k
    if type(v) == "function" then
      addTarget(name, v, class, isSelf)
    elseif type(v) == "table" and k ~= "tolua_ubox" then
      walk(v, name)
    end
  end
end

local function discover()
  -- The globals the host added: functions and module tables.
  for _, name in ipairs(sortedKeys(_G)) do
    local v = rawget(_G, name)
    if not standardGlobals[name] then
      if type(v) == "function" then
        addTarget(name, v, nil)
      elseif type(v) == "table" then
        walk(v, name)
      end
    end
  end
  -- What the host added to Lua's own tables (string.pack, string.unpack).
  for library, names in pairs(standardLibraries) do
    local known = {}
    for n in names:gmatch("%S+") do known[n] = true end
    for _, k in ipairs(sortedKeys(_G[library])) do
      if not known[k] and type(_G[library][k]) == "function" then
        addTarget(library .. "." .. k, _G[library][k], nil)
      end
    end
  end
  -- The Lua C modules and script modules that require finds.
  for _, name in ipairs(sortedKeys(package.preload)) do
    if not excluded(name) then
      local ok, module = pcall(require, name)
      if ok and type(module) == "table" then walk(module, name) end
    end
  end
  -- Class tables that no module names (plain metatables such as the
  -- downloader's).
  for _, name in ipairs(sortedKeys(registry)) do
    local v = registry[name]
    if type(v) == "table" and not visited[v] and name:match("^[%a_][%w_%.]*$") and not name:match("^_") then
      walk(v, "registry." .. name)
    end
  end
end

------------------------------------------------------------------------------
-- Values.

local pool = {}           -- {value, label}
local objects = {}        -- userdata met so far: {value, label}
local classTables = {}    -- {value, label}
local functionTargets = 0

local cyclic = {}
cyclic.self = cyclic
cyclic[1] = cyclic
local binary = {}
for i = 0, 255 do binary[#binary + 1] = string.char(i) end
binary = table.concat(binary)

local function constant(value, label) pool[#pool + 1] = {value, label} end
constant(nil, "nil")
constant(true, "true")
constant(false, "false")
constant(0, "0")
constant(-1, "-1")
constant(0.5, "0.5")
constant(1, "1")
constant(2, "2")
constant(3, "3")
constant(7, "7")
constant(2 ^ 31, "2^31")
constant(2 ^ 53, "2^53")
constant(-(2 ^ 31), "-2^31")
constant(1e300, "1e300")
constant(-1e300, "-1e300")
constant(1 / 0, "inf")
constant(0 / 0, "NaN")
constant("", "''")
constant(string.rep("a", 70000), "long string")
constant(binary, "binary string")
constant("cc.Node", "'cc.Node'")
constant({}, "{}")
constant({{{{}}}}, "nested table")
constant(cyclic, "cyclic table")
constant({1, 2, 3}, "{1,2,3}")
constant({x = 1, y = 2}, "point")
constant({width = 10, height = 20}, "size")
constant({x = 0, y = 0, width = 10, height = 10}, "rect")
constant({r = 1, g = 0.5, b = 0, a = 1}, "colour")
constant({{x = 0, y = 0}, {x = 10, y = 0}, {x = 0, y = 10}}, "point list")
constant({1, {}, 3}, "{1,{},3}")
constant(function() end, "function")
constant(function() error("raised by a fuzz argument") end, "raising function")
constant(function() return 1, "x", {} end, "function returning values")
constant(io.stdout, "io.stdout")
constant(newproxy(true), "newproxy")
local plainValues = #pool

local function typeName(value)
  if tolua and tolua.type then
    local ok, name = pcall(tolua.type, value)
    if ok then return name end
  end
  return type(value)
end

local function remember(value)
  if type(value) ~= "userdata" then return end
  if #objects >= 400 then return end
  for i = 1, #objects do
    if rawequal(objects[i][1], value) then return end
  end
  objects[#objects + 1] = {value, "object " .. #objects + 1 .. " (" .. tostring(typeName(value)) .. ")"}
end

-- Methods of objects that are no class of the binding runtime (the Lua C
-- modules' userdata) are found through their metatables.
local function discoverMethods(value)
  if type(value) ~= "userdata" and type(value) ~= "function" then return end
  if type(value) == "function" then
    if functionTargets < 64 and debug.getinfo(value, "S").what == "C" then
      functionTargets = functionTargets + 1
      addTarget("returned function " .. functionTargets, value, nil)
    end
    return
  end
  local mt = getmetatable(value)
  if type(mt) ~= "table" or classNames[mt] or visited[mt] then return end
  local index = rawget(mt, "__index")
  visited[mt] = true
  local name = "methods of " .. tostring(typeName(value))
  local isSelf = function(v) return getmetatable(v) == mt end
  if type(index) == "table" then walk(index, name, mt, isSelf) end
  for _, k in ipairs(sortedKeys(mt)) do
    if type(mt[k]) == "function" then addTarget(name .. "." .. k, mt[k], mt, isSelf) end
  end
end

------------------------------------------------------------------------------
-- One call.

local calls = 0
local round = config.round

local function describe(caseNumber, target, args, labels, argc)
  return "round " .. round .. " case " .. caseNumber .. ": " .. target.name .. "(" ..
         table.concat(labels, ", ", 1, argc) .. ")"
end

local function call(caseNumber, target, args, labels, argc, inCoroutine)
  local text = describe(caseNumber, target, args, labels, argc)
  if inCoroutine then text = text .. " inside a coroutine" end
  if config.verbose then host.say(text) end
  host.begin(text, caseNumber)
  local ok, a, b
  if inCoroutine then
    local co = coroutine.create(function() return target.fn(unpack(args, 1, argc)) end)
    ok, a, b = coroutine.resume(co)
  else
    ok, a, b = pcall(target.fn, unpack(args, 1, argc))
  end
  host.finish()
  calls = calls + 1
  if ok then
    remember(a)
    remember(b)
    discoverMethods(a)
  end
end

local function instanceOf(target, r)
  local candidates = {}
  for i = 1, #objects do
    if target.isSelf(objects[i][1]) then candidates[#candidates + 1] = objects[i] end
  end
  if #candidates == 0 then return nil end
  return r.pick(candidates)
end

local function anyValue(r)
  local roll = r.int(100)
  if roll <= 20 and #objects > 0 then return r.pick(objects) end
  if roll <= 25 and #classTables > 0 then return r.pick(classTables) end
  return pool[r.int(plainValues)]
end

-- Compositions: action trees of the composites (sequences, spawns, repeats,
-- speeds, targeted and reversed actions, eases) over steps that remove
-- their node, stop its actions or run it again, run by the engine's own
-- frames on real nodes of the running scene. Such a step ends every action
-- of the node while a composite is in the middle of its own step.

local compositions = {}

local function ccAction(name, ...)
  local class = cc and cc[name]
  if type(class) ~= "table" or type(class.create) ~= "function" then return nil end
  local ok, action = pcall(class.create, class, ...)
  if ok and type(action) == "userdata" then return action end
  return nil
end

local function isInterval(action)
  local ok, kind = pcall(tolua.iskindof, action, "cc.ActionInterval")
  return ok and kind
end

-- The easing classes the host has, sorted (the replay must pick the same).
local easeNames
local function eases()
  if easeNames then return easeNames end
  easeNames = {}
  for name in pairs(cc or {}) do
    if type(name) == "string" and name:match("^Ease") and type(cc[name]) == "table" then
      easeNames[#easeNames + 1] = name
    end
  end
  table.sort(easeNames)
  return easeNames
end

-- One tree: returns the action and its description. `nodes` holds the node
-- that runs it and another one (for targeted actions).
local function buildComposition(r, nodes, depth)
  local leaves = {
    {"CallFunc(removeFromParent)", function()
      return ccAction("CallFunc", function(target) if target then target:removeFromParent() end end)
    end},
    {"RemoveSelf", function() return ccAction("RemoveSelf") end},
    {"RemoveSelf(false)", function() return ccAction("RemoveSelf", false) end},
    {"CallFunc(stopAllActions)", function()
      return ccAction("CallFunc", function(target) if target then target:stopAllActions() end end)
    end},
    {"CallFunc(remove the other node)", function()
      return ccAction("CallFunc", function() pcall(nodes.other.removeFromParent, nodes.other) end)
    end},
    {"CallFunc(run the tree again)", function()
      return ccAction("CallFunc", function(target) if target and nodes.root then target:runAction(nodes.root) end end)
    end},
    {"MoveBy", function() return ccAction("MoveBy", 0.05, {x = 3, y = 1}) end},
    {"FadeOut", function() return ccAction("FadeOut", 0.04) end},
    {"TintTo", function() return ccAction("TintTo", 0.03, 10, 20, 30) end},
    {"DelayTime", function() return ccAction("DelayTime", 0.02) end},
    {"Hide", function() return ccAction("Hide") end},
  }
  local function interval(action, text)
    if action and not isInterval(action) then
      return ccAction("Sequence", action, ccAction("DelayTime", 0.01)), "Sequence(" .. text .. ", DelayTime)"
    end
    return action, text
  end
  if depth >= 3 or (depth > 0 and r.chance(0.4)) then
    local leaf = r.pick(leaves)
    return leaf[2](), leaf[1]
  end
  local function child() return buildComposition(r, nodes, depth + 1) end
  local kind = r.int(8)
  if kind <= 2 then
    local name = kind == 1 and "Sequence" or "Spawn"
    local parts, texts = {}, {}
    for i = 1, 1 + r.int(3) do parts[i], texts[i] = child() end
    return ccAction(name, parts), name .. "(" .. table.concat(texts, ", ") .. ")"
  elseif kind == 3 then
    local inner, text = child()
    local times = r.int(3)
    return ccAction("Repeat", inner, times), "Repeat(" .. text .. ", " .. times .. ")"
  elseif kind == 4 then
    local inner, text = interval(child())
    return ccAction("RepeatForever", inner), "RepeatForever(" .. text .. ")"
  elseif kind == 5 then
    local inner, text = interval(child())
    return ccAction("Speed", inner, 0.5 + r.int(4) / 2), "Speed(" .. text .. ")"
  elseif kind == 6 then
    local inner, text = child()
    local onOther = r.chance(0.5)
    return ccAction("TargetedAction", onOther and nodes.other or nodes.node, inner),
           "TargetedAction(" .. (onOther and "other" or "self") .. ", " .. text .. ")"
  elseif kind == 7 then
    local inner, text = child()
    return ccAction("ReverseTime", inner), "ReverseTime(" .. text .. ")"
  end
  local names = eases()
  if #names == 0 then return child() end
  local name = r.pick(names)
  local inner, text = interval(child())
  local action = ccAction(name, inner) or ccAction(name, inner, 2)
  return action, name .. "(" .. text .. ")"
end

function compositions.run(caseNumber, r)
  local scene = cc.Director:getInstance():getRunningScene()
  if not scene then return end
  local nodes = {node = cc.Node:create(), other = cc.Node:create()}
  local held = r.chance(0.5)  -- held by the script too, or by the scene alone
  if held then nodes.node:retain() end
  scene:addChild(nodes.node)
  scene:addChild(nodes.other)
  local text = "round " .. round .. " case " .. caseNumber .. ": composition on a node " ..
               (held and "the script holds" or "held by the scene alone") .. ": "
  host.begin(text .. "(building)", caseNumber)
  local ok, root, description = pcall(buildComposition, r, nodes, 0)
  host.finish()
  if ok and root then
    nodes.root = root
    text = text .. description
    if config.verbose then host.say(text) end
    host.begin(text, caseNumber)
    pcall(nodes.node.runAction, nodes.node, root)
    host.finish()
    -- Each frame has the time limit of its own, as every other frame of the
    -- round has: a frame draws whatever the calls before put in the scene
    -- (giant particles, long texts, grids) in software GL, so a frame may
    -- take several call limits without hanging.
    for frame = 1, 2 + r.int(6) do
      host.begin(text .. " (frame " .. frame .. ")", caseNumber, frameLimits)
      host.step()
      host.finish()
    end
    calls = calls + 1
  end
  host.begin(text .. " (clearing up)", caseNumber)
  pcall(nodes.other.removeFromParent, nodes.other)
  if not tolua.isnull(nodes.node) then pcall(nodes.node.removeFromParent, nodes.node) end
  if held then nodes.node:release() end
  nodes.root = nil
  host.finish()
end

local argumentCounts = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 6}

local function runCase(caseNumber)
  local r = newRandom(config.seed, round, caseNumber)
  -- One case in thirty builds a composition and runs it over frames.
  if cc and cc.Director and newRandom(config.seed, round, caseNumber, 30).int(30) == 1 then
    compositions.run(caseNumber, r)
    return
  end
  local target = targets[r.int(#targets)]
  local argc = r.pick(argumentCounts)
  local args, labels = {}, {}
  for i = 1, argc do
    local entry = anyValue(r)
    if i == 1 and target.class then
      local roll = r.int(10)
      if roll <= 5 then
        entry = instanceOf(target, r) or entry
      elseif roll <= 7 then
        entry = {target.class, "its class table"}
      end
    end
    args[i], labels[i] = entry[1], entry[2]
  end
  call(caseNumber, target, args, labels, argc, r.chance(0.05))
end

------------------------------------------------------------------------------
-- The round.

local function setUp()
  local creators = {"create", "new", "getInstance"}
  local names = {}
  for t, name in pairs(classNames) do
    if not name:match("^_") and not name:match("^tolua") then names[#names + 1] = name end
  end
  table.sort(names)
  local scene = cc and cc.Director and cc.Director:getInstance():getRunningScene()
  local keep = true
  for _, name in ipairs(names) do
    local class = registry[name]
    classTables[#classTables + 1] = {class, "class table " .. name}
    for _, creator in ipairs(creators) do
      local fn = rawget(class, creator)
      local fullName = "set-up " .. name .. "." .. creator
      if type(fn) == "function" and not excluded(name .. "." .. creator) then
        host.begin("round " .. round .. " " .. fullName, 0)
        local ok, object = pcall(fn, class)
        host.finish()
        if ok and type(object) == "userdata" then
          remember(object)
          -- Half of the objects stay (nodes join the scene and draw), the
          -- others are destroyed by the next frame's pool drain.
          keep = not keep
          if keep then
            if scene and tolua.iskindof(object, "cc.Node") then
              pcall(scene.addChild, scene, object)
            elseif tolua.iskindof(object, "cc.Ref") then
              pcall(object.retain, object)
            end
          end
        end
      end
    end
  end
  host.begin("round " .. round .. " set-up: first frame", 0, frameLimits)
  host.step()
  host.finish()
end

discover()
setUp()

local lastCase = config.lastCase > 0 and config.lastCase or math.huge
local caseNumber = 0
while caseNumber < lastCase do
  caseNumber = caseNumber + 1
  runCase(caseNumber)
  if caseNumber % 32 == 0 then
    host.begin("round " .. round .. " frame after case " .. caseNumber, caseNumber, frameLimits)
    host.step()
    if caseNumber % 512 == 0 then collectgarbage("collect") end
    host.finish()
  end
  if config.lastCase == 0 and (caseNumber >= 4000 or (caseNumber % 16 == 0 and host.clock() > config.deadline)) then
    break
  end
end
host.begin("round " .. round .. " last frame after case " .. caseNumber, caseNumber, frameLimits)
host.step()
collectgarbage("collect")
host.finish()
return calls, #targets
