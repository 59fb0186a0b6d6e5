-- The conformance harness: runs the tests of one suite inside the running
-- program, one after the other, each in a coroutine that may wait for real
-- frames of the engine; writes "ok <name>" or "not ok <name>: <reason>" per
-- test and a closing "done passed=<n> failed=<n>" line, then ends the
-- program.
--
--   local T = ...            -- the suite receives the harness
--   T.test("a node keeps its tag", function()
--       local node = cc.Node:create()
--       node:setTag(7)
--       T.eq(node:getTag(), 7)
--   end)
local T = {}

local tests = {}
local resultsPath
local passed, failed = 0, 0

local function write(line)
    local f = assert(io.open(resultsPath, "a"))
    f:write(line, "\n")
    f:close()
end

local function describe(value)
    if type(value) == "string" then return string.format("%q", value) end
    if type(value) == "table" then
        local keys = {}
        for k in pairs(value) do keys[#keys + 1] = tostring(k) end
        table.sort(keys)
        local parts = {}
        for _, k in ipairs(keys) do
            local v = value[k] ~= nil and value[k] or value[tonumber(k)]
            parts[#parts + 1] = k .. "=" .. tostring(v)
        end
        return "{" .. table.concat(parts, ", ") .. "}"
    end
    return tostring(value)
end

local function fail(message, level)
    error(message, (level or 1) + 1)
end

-- Value tables as scripts build them (the game's own framework defines
-- cc.p and friends; the host does not).
function T.p(x, y) return {x = x, y = y} end
function T.size(width, height) return {width = width, height = height} end
function T.rect(x, y, width, height) return {x = x, y = y, width = width, height = height} end
function T.c3b(r, g, b) return {r = r, g = g, b = b} end
function T.c4b(r, g, b, a) return {r = r, g = g, b = b, a = a} end

-- A line of information in the results ("# <text>"), not a test result.
function T.note(text)
    write("# " .. text)
end

function T.test(name, body)
    tests[#tests + 1] = {name = name, body = body}
end

function T.eq(actual, expected, what)
    if actual ~= expected then
        fail((what and (what .. ": ") or "") .. "expected " .. describe(expected) .. ", got " .. describe(actual), 2)
    end
end

function T.near(actual, expected, epsilon, what)
    epsilon = epsilon or 1e-4
    if type(actual) ~= "number" or math.abs(actual - expected) > epsilon then
        fail((what and (what .. ": ") or "") .. "expected " .. describe(expected) .. " within " .. epsilon ..
             ", got " .. describe(actual), 2)
    end
end

function T.truthy(value, what)
    if not value then fail((what or "value") .. " should be true, got " .. describe(value), 2) end
end

function T.falsy(value, what)
    if value then fail((what or "value") .. " should be false, got " .. describe(value), 2) end
end

-- A point or size table against expected fields.
function T.fields(actual, expected, what, epsilon)
    if type(actual) ~= "table" then fail((what or "value") .. " should be a table, got " .. describe(actual), 2) end
    for k, v in pairs(expected) do
        if type(v) == "number" then
            if type(actual[k]) ~= "number" or math.abs(actual[k] - v) > (epsilon or 1e-4) then
                fail((what or "value") .. "." .. k .. ": expected " .. v .. ", got " .. describe(actual[k]), 2)
            end
        elseif actual[k] ~= v then
            fail((what or "value") .. "." .. k .. ": expected " .. describe(v) .. ", got " .. describe(actual[k]), 2)
        end
    end
end

-- Calls fn(...) and expects a Lua error whose message contains `text`
-- (plain text). Returns the message.
function T.raises(text, fn, ...)
    local ok, message = pcall(fn, ...)
    if ok then fail("expected an error containing " .. describe(text), 2) end
    message = tostring(message)
    if text and not string.find(message, text, 1, true) then
        fail("expected an error containing " .. describe(text) .. ", got " .. describe(message), 2)
    end
    return message
end

-- The running scene, made on first use (inside a test only).
function T.runningScene()
    local director = cc.Director:getInstance()
    if not director:getRunningScene() then
        director:runWithScene(cc.Scene:create())
        T.frames(2)
    end
    return director:getRunningScene()
end

-- Calls fn(...) and expects the argument-type error of a bound function:
-- "error in function '<binding>'. argument #<n> is '<given>'; '<wanted>'
-- expected." Returns the message.
function T.raisesTypeError(binding, index, given, wanted, fn, ...)
    local message = T.raises("error in function '" .. binding .. "'.", fn, ...)
    local detail = string.format("argument #%d is '%s'; '%s' expected.", index, given, wanted)
    if not string.find(message, detail, 1, true) then
        fail("expected " .. describe(detail) .. " in " .. describe(message), 2)
    end
    return message
end

-- Waits for `n` frames of the engine (only inside a test).
function T.frames(n)
    for _ = 1, n or 1 do coroutine.yield() end
end

-- Waits until fn() is true, for at most `seconds` of frames.
function T.waitUntil(fn, seconds, what)
    local deadline = os.clock() + (seconds or 5)
    local start = os.time()
    while not fn() do
        if os.clock() > deadline or os.time() - start > (seconds or 5) + 1 then
            fail("timed out waiting for " .. (what or "a condition"), 2)
        end
        coroutine.yield()
    end
end

-- An object of the class that the engine has destroyed: made by `make`,
-- held by nothing, and gone after the next frame drains the pool.
function T.goneObject(make)
    local object = make()
    T.frames(1)
    if not tolua.isnull(object) then fail("the object outlived its frame", 2) end
    return object
end

-- The class table of a script class name ("cc.Node").
local function classNamed(className)
    local class = _G
    for part in string.gmatch(className, "[^%.]+") do class = class[part] end
    return class
end

-- The names of the functions the class table defines itself, in order.
local function ownFunctions(class, skip)
    local names = {}
    for name, fn in pairs(class) do
        if type(fn) == "function" and not string.find(name, "^[%._]") and not (skip and skip[name]) then
            names[#names + 1] = name
        end
    end
    table.sort(names)
    return names
end

-- Calls every function of the class table `className` ("cc.Node") that the
-- class defines itself with a destroyed object and expects the binding's
-- object-gone error; class functions (called on the class) answer with the
-- argument error instead. No call may end the program.
function T.everyFunctionRefusesGoneObject(className, gone, skip)
    local class = classNamed(className)
    local names = ownFunctions(class, skip)
    T.truthy(#names > 0, className .. " has functions")
    for _, name in ipairs(names) do
        local ok, message = pcall(class[name], gone)
        message = tostring(message)
        if ok then fail(className .. ":" .. name .. " accepted a destroyed object", 2) end
        local gonePhrase = string.find(message, "invalid 'cobj' in function", 1, true) or
                           string.find(message, "invalid 'self' in function", 1, true)
        local argumentPhrase = string.find(message, "error in function", 1, true) or
                               string.find(message, "has wrong number of arguments", 1, true)
        if not (gonePhrase or argumentPhrase) then
            fail(className .. ":" .. name .. " gave " .. describe(message), 2)
        end
    end
    return #names
end

-- Calls every function of the class with a live object and arguments of
-- the wrong kinds; each call must either work or raise a Lua error.
function T.everyFunctionSurvivesWrongArguments(className, live, skip)
    local class = classNamed(className)
    local shapes = {
        {},
        {"text"},
        {{}},
        {true, true, true},
        {1, "two", {}, false, 5},
    }
    for _, name in ipairs(ownFunctions(class, skip)) do
        for _, args in ipairs(shapes) do pcall(class[name], live, unpack(args)) end
    end
end

local function report(name, ok, message)
    if ok then
        passed = passed + 1
        write("ok " .. name)
    else
        failed = failed + 1
        write("not ok " .. name .. ": " .. tostring(message))
    end
end

-- Runs the tests in order; each frame resumes the running one.
local function runAll()
    local index, current = 0, nil
    local scheduler = cc.Director:getInstance():getScheduler()
    -- Runs the current test up to its next wait; reports it when it ends.
    local function resumeCurrent()
        local ok, message = coroutine.resume(current.co)
        if not ok then
            report(current.name, false, debug.traceback(current.co, message))
            current = nil
        elseif coroutine.status(current.co) == "dead" then
            report(current.name, true)
            current = nil
        end
    end
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        if current and coroutine.status(current.co) ~= "dead" then
            resumeCurrent()
            return
        end
        index = index + 1
        local test = tests[index]
        if not test then
            scheduler:unscheduleScriptEntry(entry)
            write(string.format("done passed=%d failed=%d", passed, failed))
            cc.Director:getInstance():endToLua()
            return
        end
        current = {name = test.name, co = coroutine.create(test.body)}
        resumeCurrent()
    end, 0, false)
end

-- Loads the suite (a chunk that receives the harness) and runs it once the
-- program's frame loop is running.
function T.start(path, suitePath)
    resultsPath = path
    local suite = assert(loadfile(suitePath))
    suite(T)
    runAll()
end

return T
