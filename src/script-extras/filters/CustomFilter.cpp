/*
 * Builds a filter whose shaders and uniforms come from one JSON text. setParameter parses the text
 * into a local document and adopts it only on success. It takes the vertex path, the fragment path
 * and the cache name from the reserved string members, then builds the program. setUniforms later
 * walks the kept document and sends every other member to the program state as a float or a two-
 * to four-float vector.
 */
#include "src/script-extras/filters/CustomFilter.h"

#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/base/Vec4.h"
#include "engine/files/FileUtils.h"
#include "engine/files/JsonParse.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/SpriteShaders.h"

namespace engine {
namespace extension {

namespace {

// These are the members setParameter consumes, so setUniforms skips them instead of treating them
// as uniforms.
bool isReserved(const char* name) {
    return std::strcmp(name, "vert") == 0 || std::strcmp(name, "frag") == 0 || std::strcmp(name, "shaderName") == 0;
}

// Resolves the path through FileUtils and returns the file's contents rather than the path.
std::string readStage(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    return files->getStringFromFile(files->fullPathForFilename(path));
}

}  // namespace

CustomFilter* CustomFilter::create() {
    // A failed allocation returns null; a success is autoreleased.
    auto* filter = new (std::nothrow) CustomFilter();
    if (filter) filter->autorelease();
    return filter;
}

CustomFilter* CustomFilter::create(const std::string& paramsStr) {
    CustomFilter* filter = create();
    if (filter) filter->setParameter(paramsStr.c_str());
    return filter;
}

void CustomFilter::setParameter(const char* paramsStr) {
    // A null pointer is parsed as empty text instead of being dereferenced.
    const char* text = paramsStr ? paramsStr : "";
    rapidjson::Document parsed;
    // Parsing goes into a local document so that a failed parse leaves the kept _param untouched.
    _parseResult = engine::json::parse(parsed, text, std::strlen(text));
    if (_parseResult.IsError()) {
        engine::log("CustomFilter - setParameter param is not json format:%s", text);
        return;
    }
    // Swap moves the parsed tree in without copying; the old tree is freed with the local at
    // return.
    _param.Swap(parsed);
    // A root that is not an object names nothing; reserved members that are
    // not strings are ignored.
    if (_param.IsObject()) {
        for (auto it = _param.MemberBegin(); it != _param.MemberEnd(); ++it) {
            const char* name = it->name.GetString();
            if (!it->value.IsString()) continue;
            if (std::strcmp(name, "vert") == 0) {
                _vertSource = it->value.GetString();
            } else if (std::strcmp(name, "frag") == 0) {
                _fragSource = it->value.GetString();
            } else if (std::strcmp(name, "shaderName") == 0 && !_pProgramState) {
                // Once a program exists its name no longer matters.
                _shaderNameText = it->value.GetString();
                _shaderName = _shaderNameText.c_str();
            }
        }
    }
    // initProgram returns early once a program state exists, so later texts change uniform values
    // but never the shaders.
    initProgram();
}

GLProgram* CustomFilter::loadShader() {
    // An empty "vert" member falls back to the engine's built-in vertex source; the fragment stage
    // is always read from the named file.
    std::string vertex = _vertSource.empty() ? std::string(ccPositionTextureColor_noMVP_vert) : readStage(_vertSource);
    std::string fragment = readStage(_fragSource);
    return GLProgram::createWithByteArrays(vertex.c_str(), fragment.c_str());
}

// The program argument is unused; values go to the filter's own program state.
void CustomFilter::setUniforms(GLProgram*) {
    if (!_pProgramState || !_param.IsObject()) return;
    for (auto it = _param.MemberBegin(); it != _param.MemberEnd(); ++it) {
        const char* name = it->name.GetString();
        if (isReserved(name)) continue;
        const rapidjson::Value& value = it->value;
        if (value.IsNumber()) {
            // GetDouble also reads integer members, so a member like 2 arrives as 2.0f.
            _pProgramState->setUniformFloat(name, static_cast<float>(value.GetDouble()));
        } else if (value.IsArray()) {
            const rapidjson::SizeType n = value.Size();
            float v[4] = {0, 0, 0, 0};
            // For example, [1,2,3] gives n=3 and sends Vec3(1,2,3); [1,"a"] logs as unknown; [1]
            // or [1,2,3,4,5] logs as an invalid count.
            bool numbers = n >= 2 && n <= 4;
            for (rapidjson::SizeType i = 0; numbers && i < n; ++i) {
                // Once an element is not a number, the loop condition ends the scan.
                if (!value[i].IsNumber()) numbers = false;
                else v[i] = static_cast<float>(value[i].GetDouble());
            }
            if (n < 2 || n > 4) {
                engine::log("Customfilter - setUniforms invalid params number on param:%s", name);
            } else if (!numbers) {
                // An element that is not a number cannot reach a float vector.
                engine::log("CustomFilter - setUniforms unkonw params:%s", name);
            } else if (n == 2) {
                _pProgramState->setUniformVec2(name, Vec2(v[0], v[1]));
            } else if (n == 3) {
                _pProgramState->setUniformVec3(name, Vec3(v[0], v[1], v[2]));
            } else {
                _pProgramState->setUniformVec4(name, Vec4(v[0], v[1], v[2], v[3]));
            }
        } else {
            // Strings, booleans, objects and nulls cannot become uniforms and are only logged.
            engine::log("CustomFilter - setUniforms unkonw params:%s", name);
        }
    }
}

}  // namespace extension
}  // namespace engine
