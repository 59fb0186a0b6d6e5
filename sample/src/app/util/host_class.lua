-- The class table a qualified name ("cc.Scene") gives, when the host
-- offers that class; nil otherwise. The sample probes every class before
-- use: a host may offer fewer of them.
return function(name)
    local t = _G
    for part in string.gmatch(name, "[^%.]+") do
        if type(t) ~= "table" then return nil end
        t = t[part]
    end
    return type(t) == "table" and t or nil
end
