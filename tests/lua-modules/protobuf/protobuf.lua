-- The script-side wrapper over "protobuf.c", written for the tests in the
-- shape game trees use: register, encode, decode (lazy sub-messages, default
-- values through metatables), pack and unpack with patterns, enum ids.

local c = require "protobuf.c"

local setmetatable, getmetatable, rawget, rawset = setmetatable, getmetatable, rawget, rawset
local type, pairs, ipairs, assert, error = type, pairs, ipairs, assert, error
local string, table, io = string, table, io

module "protobuf"

local P = c._env_new()
local GC = c._gc(P)

function lasterror()
    return c._last_error(P)
end

function register(buffer)
    c._env_register(P, buffer)
end

function register_file(filename)
    local f = assert(io.open(filename, "rb"))
    local buffer = f:read "*a"
    f:close()
    c._env_register(P, buffer)
end

function check(typename, field)
    if field == nil then
        return c._env_type(P, typename)
    end
    return c._env_type(P, typename, field) ~= 0
end

function enum_id(enum_type, name)
    return c._env_enum_id(P, enum_type, name)
end

-- ---- encoding -------------------------------------------------------------

local encode_message

local writers = {
    [1] = function(w, k, v) c._wmessage_integer(w, k, v) end,
    [2] = function(w, k, v) c._wmessage_real(w, k, v) end,
    [3] = function(w, k, v) c._wmessage_integer(w, k, v and 1 or 0) end,
    [4] = function(w, k, v) c._wmessage_string(w, k, v) end,
    [5] = function(w, k, v) c._wmessage_string(w, k, v) end,
    [6] = function(w, k, v, t) encode_message(c._wmessage_message(w, k), t, v) end,
    [7] = function(w, k, v) c._wmessage_int64(w, k, v) end,
    [8] = function(w, k, v) c._wmessage_int32(w, k, v) end,
    [9] = function(w, k, v) c._wmessage_string(w, k, v) end,
    [10] = function(w, k, v) c._wmessage_int52(w, k, v) end,
    [11] = function(w, k, v) c._wmessage_uint52(w, k, v) end,
}

encode_message = function(writer, typename, tbl)
    for k, v in pairs(tbl) do
        local code, subtype = c._env_type(P, typename, k)
        local write = writers[code % 128]
        assert(write, k)
        if code >= 128 then
            for _, element in ipairs(v) do
                write(writer, k, element, subtype)
            end
        else
            write(writer, k, v, subtype)
        end
    end
end

function encode(typename, tbl, func, ...)
    local writer = c._wmessage_new(P, typename)
    assert(writer, typename)
    encode_message(writer, typename, tbl)
    if func then
        local buffer, length = c._wmessage_buffer(writer)
        local result = func(buffer, length, ...)
        c._wmessage_delete(writer)
        return result
    end
    local s = c._wmessage_buffer_string(writer)
    c._wmessage_delete(writer)
    return s
end

-- ---- decoding ---------------------------------------------------------------

local default_table
local lazy_meta = {}

-- A sub-message stays {typename, bytes} until first read.
local function lazy(typename, buffer)
    return setmetatable({typename, buffer}, lazy_meta)
end

local function expand(tbl)
    local typename, buffer = rawget(tbl, 1), rawget(tbl, 2)
    rawset(tbl, 1, nil)
    rawset(tbl, 2, nil)
    setmetatable(tbl, nil)
    if not c._decode(P, lazy, tbl, typename, buffer) then
        error(typename)
    end
    setmetatable(tbl, default_table(typename))
end

lazy_meta.__index = function(tbl, key)
    expand(tbl)
    return tbl[key]
end

local readers = {
    [1] = function(r, k) return c._rmessage_integer(r, k, 0) end,
    [2] = function(r, k) return c._rmessage_real(r, k, 0) end,
    [3] = function(r, k) return c._rmessage_integer(r, k, 0) ~= 0 end,
    [4] = function(r, k) return c._rmessage_string(r, k, 0) end,
    [5] = function(r, k) return c._rmessage_string(r, k, 0) end,
    [7] = function(r, k) return c._rmessage_int64(r, k, 0) end,
    [8] = function(r, k) return c._rmessage_int32(r, k, 0) end,
    [9] = function(r, k) return c._rmessage_string(r, k, 0) end,
    [10] = function(r, k) return c._rmessage_int52(r, k, 0) end,
    [11] = function(r, k) return c._rmessage_uint52(r, k, 0) end,
}

local default_cache = {}

default_table = function(typename)
    local meta = default_cache[typename]
    if meta then
        return meta
    end
    local reader = c._rmessage_new(P, typename, "")
    c._add_rmessage(GC, reader)
    meta = {}
    meta.__index = function(tbl, key)
        local code, subtype = c._env_type(P, typename, key)
        if code == 0 then
            error(key)
        end
        if code >= 128 then
            local array = {}
            rawset(tbl, key, array)
            return array
        end
        if code == 6 then
            local proxy = setmetatable({}, default_table(subtype))
            rawset(tbl, key, proxy)
            return proxy
        end
        return readers[code](reader, key)
    end
    default_cache[typename] = meta
    return meta
end

function decode(typename, buffer, length)
    local result = {}
    if not c._decode(P, lazy, result, typename, buffer, length) then
        return false, c._last_error(P)
    end
    return setmetatable(result, default_table(typename))
end

function default(typename, tbl)
    tbl = tbl or {}
    setmetatable(tbl, default_table(typename))
    for k, v in pairs(tbl) do
        local code, subtype = c._env_type(P, typename, k)
        if code == 6 then
            default(subtype, v)
        elseif code == 134 then
            for _, element in ipairs(v) do
                default(subtype, element)
            end
        end
    end
    return tbl
end

function extract(tbl)
    if getmetatable(tbl) == lazy_meta then
        expand(tbl)
    end
    for _, v in pairs(tbl) do
        if type(v) == "table" then
            extract(v)
        end
    end
end

-- ---- patterns ----------------------------------------------------------------

local pattern_codes = {
    [1] = {"%d", "i"}, [2] = {"%F", "r"}, [3] = {"%d", "b"}, [4] = {"%d", "i"}, [5] = {"%s", "s"},
    [6] = {"%s", "m"}, [7] = {"%D", "x"}, [8] = {"%d", "p"}, [9] = {"%s", "s"}, [10] = {"%D", "d"},
    [11] = {"%D", "u"},
}

local pattern_cache = {}

local function pattern(spec)
    local cached = pattern_cache[spec]
    if cached then
        return cached
    end
    local words = {}
    for word in string.gmatch(spec, "[^ ]+") do
        words[#words + 1] = word
    end
    local typename = words[1]
    local format, letters = {}, {}
    for i = 2, #words do
        local code = c._env_type(P, typename, words[i])
        local entry = pattern_codes[code % 128]
        assert(entry, 0)
        local ctype, letter = entry[1], entry[2]
        if code >= 128 then
            ctype, letter = "%a", string.upper(letter)
        end
        format[#format + 1] = words[i] .. " " .. ctype
        letters[#letters + 1] = letter
    end
    local handle = c._pattern_new(P, typename, "@" .. table.concat(format, " "))
    c._add_pattern(GC, handle)
    letters = table.concat(letters)
    cached = {handle, letters, c._pattern_size(letters)}
    pattern_cache[spec] = cached
    return cached
end

function pack(spec, ...)
    local p = pattern(spec)
    return c._pattern_pack(p[1], p[2], p[3], ...)
end

function unpack(spec, buffer, length)
    local p = pattern(spec)
    return c._pattern_unpack(p[1], p[2], p[3], buffer, length)
end
