-- Shaders, textures and pictures: programs from source strings and files,
-- program states and the program cache, textures, images and the pictures
-- of render targets, as table code uses them.
local T = ...

local VERTEX = [[
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
]]
local FRAGMENT = [[
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float u_amount;
uniform vec2 u_offset;
uniform vec3 u_tint;
uniform vec4 u_colour;
uniform int u_count;
uniform mat4 u_matrix;
uniform sampler2D u_extra;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord + u_offset) + texture2D(u_extra, v_texCoord) * 0.0;
    gl_FragColor = v_fragmentColor * (u_matrix * c) * u_amount * float(u_count) + vec4(u_tint, 0.0) + u_colour;
}
]]

local function files() return cc.FileUtils:getInstance() end
local function program() return cc.GLProgram:createWithByteArrays(VERTEX, FRAGMENT) end

T.test("programs compile from source strings and from files", function()
    local p = program()
    T.eq(tolua.type(p), "cc.GLProgram")
    T.truthy(p:getProgram() > 0, "a GL program")
    T.eq(cc.GLProgram:createWithByteArrays(VERTEX, "void main() { nonsense; }"), nil, "no program of a broken shader")
    local vsh, fsh = files():getWritablePath() .. "c.vsh", files():getWritablePath() .. "c.fsh"
    T.truthy(files():writeStringToFile(VERTEX, vsh))
    T.truthy(files():writeStringToFile(FRAGMENT, fsh))
    T.eq(tolua.type(cc.GLProgram:createWithFilenames(vsh, fsh)), "cc.GLProgram")
    T.eq(cc.GLProgram:createWithFilenames("no.vsh", "no.fsh"), nil)
    local made = cc.GLProgram:new()
    T.truthy(made:initWithFilenames(vsh, fsh))
    T.truthy(made:initWithByteArrays(VERTEX, FRAGMENT))
    T.falsy(made:initWithByteArrays(VERTEX, "void main() { nonsense; }"))
    T.truthy(#made:getFragmentShaderLog() > 0, "the compiler's text")
    T.eq(made:getVertexShaderLog(), "")
    T.falsy(made:link(), "nothing to link")
    T.raises("error in function 'lua_engine_GLProgram_createWithByteArrays'", cc.GLProgram.createWithByteArrays,
             cc.GLProgram, {}, FRAGMENT)
    T.raises("cc.GLProgram:createWithByteArrays has wrong number of arguments: 1, was expecting 2",
             cc.GLProgram.createWithByteArrays, cc.GLProgram, VERTEX)
    T.raises("error in function 'lua_engine_GLProgram_initWithFilenames'", made.initWithFilenames, made, vsh, {})
end)

T.test("a program's attributes, uniforms and links", function()
    local p = program()
    T.eq(p:getAttribLocation("a_position"), 0)
    T.eq(p:getAttribLocation("a_texCoord"), 2)
    T.eq(p:getAttribLocation("a_nothing"), -1)
    local amount = p:getUniformLocation("u_amount")
    T.truthy(amount >= 0)
    T.eq(p:getUniformLocationForName("u_amount"), amount)
    T.eq(p:getUniformLocation("u_nothing"), -1)
    T.eq(p:bindAttribLocation("a_color", 1), p)
    T.eq(p:addAttribute("a_texCoord", 2), p)
    T.truthy(p:link())
    T.eq(p:updateUniforms(), p)
    T.eq(p:use(), p)
    T.eq(p:getUniformLocation("u_amount"), amount, "the same after a link")
    T.eq(type(p:getProgramLog()), "string")
    local count = p:getUniformLocation("u_count")
    local offset = p:getUniformLocation("u_offset")
    local tint = p:getUniformLocation("u_tint")
    local colour = p:getUniformLocation("u_colour")
    T.eq(p:setUniformLocationWith1f(amount, 0.5), p)
    T.eq(p:setUniformLocationWith2f(offset, 0, 0), p)
    T.eq(p:setUniformLocationWith3f(tint, 0, 0, 0), p)
    T.eq(p:setUniformLocationWith4f(colour, 0, 0, 0, 0), p)
    T.eq(p:setUniformLocationWith1i(count, 1), p)
    T.eq(p:setUniformLocationI32(count, 2), p)
    T.eq(p:setUniformLocationWith1fv(amount, {0.25}, 1), p)
    T.eq(p:setUniformLocationWith4fv(colour, {0, 0, 0, 1}, 1), p)
    T.eq(p:setUniformLocationWith1iv(count, {3}, 1), p)
    T.eq(p:setUniformsForBuiltins(), p)
    T.eq(p:setUniformsForBuiltins({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), p)
    T.raises("error in function 'lua_engine_GLProgram_setUniformLocationWith1f'", p.setUniformLocationWith1f, p,
             amount, "half")
    T.raises("cc.GLProgram:setUniformLocationWith2f has wrong number of arguments: 2, was expecting 3",
             p.setUniformLocationWith2f, p, offset, 1)
    T.raises("cc.GLProgram:setUniformLocationWith2fv has wrong number of arguments: 2, was expecting 3",
             p.setUniformLocationWith2fv, p, offset, {1, 2})
    T.raises("error in function 'lua_engine_GLProgram_bindAttribLocation'", p.bindAttribLocation, p, {}, 1)
end)

T.test("program states keep uniform values by name and by location", function()
    local p = program()
    local state = cc.GLProgramState:create(p)
    T.eq(tolua.type(state), "cc.GLProgramState")
    T.eq(state:getGLProgram(), p)
    T.truthy(cc.GLProgramState:getOrCreateWithGLProgram(p) ~= state, "a state of its own for each user")
    local grey = cc.GLProgramState:getOrCreateWithGLProgramName("ShaderUIGrayScale")
    T.eq(tolua.type(grey), "cc.GLProgramState")
    T.eq(cc.GLProgramState:getOrCreateWithGLProgramName("ShaderUIGrayScale"), grey, "one shared state per name")
    T.eq(cc.GLProgramState:getOrCreateWithGLProgramName("NoSuchProgram"), nil)
    local amount = p:getUniformLocation("u_amount")
    T.eq(state:setUniformFloat("u_amount", 1), state)
    T.eq(state:setUniformFloat(amount, 0.5), state)
    T.eq(state:setUniformInt("u_count", 2), state)
    T.eq(state:setUniformVec2("u_offset", T.p(0, 0)), state)
    T.eq(state:setUniformVec3("u_tint", {x = 0, y = 0, z = 0}), state)
    T.eq(state:setUniformVec4("u_colour", {x = 0, y = 0, z = 0, w = 0}), state)
    T.eq(state:setUniformMat4("u_matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), state)
    local texture = cc.Sprite:create("maps/tiles.png"):getTexture()
    T.eq(state:setUniformTexture("u_extra", texture), state)
    T.eq(state:setUniformTexture("u_extra", texture:getName()), state)
    T.eq(state:getUniformCount(), 7, "one value per uniform")
    T.eq(state:setUniformFloat(12345, 1), state, "a location without a uniform is logged and ignored")
    T.eq(state:getUniformCount(), 7)
    T.eq(state:apply(), state)
    T.eq(state:apply({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), state)
    local other = program()
    T.eq(state:setGLProgram(other), state)
    T.eq(state:getGLProgram(), other)
    local sprite = cc.Sprite:create("maps/tiles.png")
    T.eq(sprite:setGLProgramState(state), sprite)
    T.eq(sprite:getGLProgramState(), state)
    T.eq(sprite:getGLProgram(), other)
    T.raises("error in function 'lua_engine_GLProgramState_setUniformFloat'", state.setUniformFloat, state,
             "u_amount", "half")
    T.raises("cc.GLProgramState:setUniformVec2 has wrong number of arguments: 1, was expecting 2",
             state.setUniformVec2, state, "u_offset")
    T.raises("error in function 'lua_engine_GLProgramState_create'", cc.GLProgramState.create, cc.GLProgramState,
             "grey")
end)

T.test("the program cache keeps programs by name", function()
    local cache = cc.GLProgramCache:getInstance()
    T.eq(tolua.type(cache), "cc.GLProgramCache")
    T.eq(cc.GLProgramCache:getInstance(), cache)
    local grey = cache:getGLProgram("ShaderUIGrayScale")
    T.eq(tolua.type(grey), "cc.GLProgram")
    T.eq(cache:getProgram("ShaderUIGrayScale"), grey)
    T.eq(cache:getGLProgram("NoSuchProgram"), nil)
    local mine = program()
    T.eq(cache:addGLProgram(mine, "conformance.mine"), cache)
    T.frames(2)
    T.falsy(tolua.isnull(mine), "the cache keeps it")
    T.eq(cache:getGLProgram("conformance.mine"), mine)
    T.eq(cache:loadDefaultGLPrograms(), cache)
    T.eq(cache:reloadDefaultGLPrograms(), cache)
    T.eq(cache:getGLProgram("ShaderUIGrayScale"), grey, "the same object, built again")
    T.raises("error in function 'lua_engine_GLProgramCache_addGLProgram'", cache.addGLProgram, cache, "x", "name")
end)

T.test("a node draws with the program it is given, never with one that is gone", function()
    local sprite = cc.Sprite:create("maps/tiles.png")
    local grey = cc.GLProgramCache:getInstance():getGLProgram("ShaderUIGrayScale")
    T.eq(sprite:setGLProgram(grey), sprite)
    T.eq(sprite:getGLProgram(), grey)
    T.eq(sprite:getGLProgramState():getGLProgram(), grey)
    local kept = program()
    sprite:retain()
    T.frames(1)
    T.truthy(tolua.isnull(kept), "not retained: gone after its frame")
    T.raises("invalid 'cobj' of argument #2 in function 'lua_engine_Node_setGLProgram'", sprite.setGLProgram, sprite,
             kept)
    T.raisesTypeError("lua_engine_Node_setGLProgram", 2, "nil", "cc.GLProgram", sprite.setGLProgram, sprite, nil)
    T.raisesTypeError("lua_engine_Node_setGLProgramState", 2, "nil", "cc.GLProgramState", sprite.setGLProgramState,
                      sprite, nil)
    T.raises("cc.Node:setGLProgram has wrong number of arguments: 0, was expecting 1", sprite.setGLProgram, sprite)
    T.eq(sprite:getGLProgram(), grey, "unchanged")
    sprite:release()
end)

T.test("textures sample smooth or pixel-exact and build mipmaps", function()
    local texture = cc.Sprite:create("maps/tiles.png"):getTexture()
    T.eq(texture:setAliasTexParameters(), texture)
    T.eq(texture:setAntiAliasTexParameters(), texture)
    T.falsy(texture:hasMipmaps())
    T.eq(texture:generateMipmap(), texture)
    T.truthy(texture:hasMipmaps())
    T.eq(texture:getPixelFormat(), 2, "RGBA8888 in the script's numbers")
    T.eq(texture:getStringForFormat(), "RGBA8888")
    T.truthy(string.find(texture:getDescription(), "32 x 16", 1, true))
    T.eq(cc.Texture2D:getDefaultAlphaPixelFormat(), 2)
    local image = cc.Image:new()
    T.truthy(image:initWithImageFile("maps/tiles.png"))
    local made = cc.Texture2D:new()
    T.truthy(made:initWithImage(image))
    T.eq(made:getPixelsWide(), 32)
    T.truthy(cc.Texture2D:new():initWithImage(image, 3))
    T.raises("error in function 'lua_engine_Texture2D_initWithImage'", made.initWithImage, made, "image")
end)

T.test("images load, answer their layout and save", function()
    local image = cc.Image:new()
    T.eq(tolua.type(image), "cc.Image")
    T.eq(image:getData(), "", "no pixels yet")
    T.truthy(image:initWithImageFile("maps/tiles.png"))
    T.eq(image:getWidth(), 32)
    T.eq(image:getHeight(), 16)
    T.truthy(image:hasAlpha())
    T.eq(image:getBitPerPixel(), 32)
    T.eq(image:getRenderFormat(), 2)
    T.eq(image:getFileType(), 1, "PNG")
    T.eq(image:getDataLen(), 32 * 16 * 4)
    T.eq(#image:getData(), 32 * 16 * 4)
    T.eq(image:getNumberOfMipmaps(), 1)
    T.falsy(image:isCompressed())
    T.truthy(image:hasPremultipliedAlpha())
    T.eq(image:isPremultipliedAlpha(), image:hasPremultipliedAlpha())
    T.truthy(string.find(image:getFilePath(), "tiles.png", 1, true))
    T.truthy(image:saveToFile(files():getWritablePath() .. "copy.png", false))
    T.truthy(image:saveToFile(files():getWritablePath() .. "copy.jpg"))
    local again = cc.Image:new()
    T.truthy(again:initWithImageData(files():getDataFromFile(files():getWritablePath() .. "copy.png")))
    T.eq(again:getWidth(), 32)
    T.eq(again:getFileType(), 1)
    local raw = cc.Image:new()
    T.truthy(raw:initWithRawData(string.rep("\255\0\0\255", 4), 16, 2, 2, 8))
    T.eq(raw:getFileType(), 9, "raw data")
    T.truthy(raw:initWithRawData(string.rep("\255\0\0\255", 4), 16, 2, 2, 8, true))
    T.truthy(raw:initWithRawData("\255", 1000, 2, 2, 8), "a short string: the rest transparent")
    T.eq(string.byte(raw:getData(), 5), 0)
    T.falsy(raw:initWithRawData("", 0, 100000, 100000, 8), "larger than any image")
    T.falsy(cc.Image:new():initWithImageFile("maps/missing.png"))
    T.falsy(cc.Image:new():initWithImageData("not a picture"))
    T.eq(cc.Image:setPNGPremultipliedAlphaEnabled(true), nil)
    T.raises("error in function 'lua_engine_Image_initWithImageFile'", image.initWithImageFile, image, {})
    T.raises("cc.Image:getWidth has wrong number of arguments: 1, was expecting 0", image.getWidth, image, 1)
end)

T.test("render targets hand over their pictures", function()
    local target = cc.RenderTexture:create(8, 4, 2)
    T.eq(target:getTexture():getPixelFormat(), 2)
    T.eq(cc.RenderTexture:create(8, 4, 3):getTexture():getPixelFormat(), 3)
    T.eq(tolua.type(cc.RenderTexture:create(8, 4, 2, 0x88F0)), "cc.RenderTexture")
    target:clear(0, 0, 0, 0)
    local image = target:newImage()
    T.eq(tolua.type(image), "cc.Image")
    T.eq(image:getWidth() .. "x" .. image:getHeight(), "8x4")
    T.eq(string.byte(image:getData(), 4), 0, "transparent")
    T.eq(tolua.type(target:newImage(false)), "cc.Image")
    T.eq(target:setKeepMatrix(true), target)
    T.truthy(target:isKeepMatrix())
    T.eq(target:setVirtualViewport(T.p(0, 0), T.rect(0, 0, 64, 64), T.rect(0, 0, 64, 64)), target)
    local sprite = cc.Sprite:createWithTexture(target:getTexture())
    T.eq(target:setSprite(sprite), target)
    T.eq(target:getSprite(), sprite)
    target:setClearDepth(0.5)
    T.eq(target:getClearDepth(), 0.5)
    target:setClearStencil(3)
    T.eq(target:getClearStencil(), 3)
    target:setClearFlags(0x4000)
    T.eq(target:getClearFlags(), 0x4000)
    T.truthy(target:saveToFile("picture.png", 1, true))
    local cache = cc.Director:getInstance():getTextureCache()
    T.eq(tolua.type(cache:addImage(image, "conformance.picture")), "cc.Texture2D")
    T.eq(cache:getTextureForKey("conformance.picture"):getPixelsWide(), 8)
    cache:removeTextureForKey("conformance.picture")
    T.eq(cache:unbindImageAsync("maps/tiles.png"), cache)
    T.eq(cache:unbindAllImageAsync(), cache)
    T.raises("error in function 'lua_engine_RenderTexture_newImage'", target.newImage, target, "flip")
    T.raises("error in function 'lua_engine_RenderTexture_setVirtualViewport'", target.setVirtualViewport, target,
             T.p(0, 0), 5, T.rect(0, 0, 1, 1))
end)

T.test("destroyed objects refuse every function", function()
    T.everyFunctionRefusesGoneObject("cc.GLProgram", T.goneObject(program))
    T.everyFunctionRefusesGoneObject("cc.GLProgramState",
                                     T.goneObject(function() return cc.GLProgramState:create(program()) end))
    T.everyFunctionRefusesGoneObject("cc.Image", T.goneObject(function() return cc.Image:new() end))
    T.everyFunctionRefusesGoneObject("cc.Texture2D", T.goneObject(function() return cc.Texture2D:new() end))
end)

T.test("wrong arguments never end the program", function()
    T.everyFunctionSurvivesWrongArguments("cc.GLProgram", program())
    T.everyFunctionSurvivesWrongArguments("cc.GLProgramState", cc.GLProgramState:create(program()))
    T.everyFunctionSurvivesWrongArguments("cc.GLProgramCache", cc.GLProgramCache:getInstance())
    T.everyFunctionSurvivesWrongArguments("cc.Image", cc.Image:new())
    T.everyFunctionSurvivesWrongArguments("cc.Texture2D", cc.Texture2D:new())
end)
