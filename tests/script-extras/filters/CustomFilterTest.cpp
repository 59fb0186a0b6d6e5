// The custom filter: parameters from JSON, program cached by "shaderName".
#include "engine/renderer/GLProgramState.h"
#include "script-extras/filters/FilterFixture.h"
#include "src/script-extras/filters/CustomFilter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine::extension;

namespace {

class CustomFilterTest : public RecordedFilterTest {
protected:
    // initSprite is called with no sprite, and the backend is cleared afterwards so that only the
    // uniform calls from this one apply are returned.
    std::vector<std::string> appliedUniforms(Filter* filter) {
        filter->initSprite(nullptr);
        backend.clear();
        filter->getGLProgramState()->apply();
        return backend.callsStartingWith("uniform");
    }

    testing_support::TempDir dir;
    testing_support::LogCapture log;
};

TEST_F(CustomFilterTest, NamedProgramIsBuiltOnceAndUniformsFollowTheDocument) {
    // The returned path of the written shader becomes the document's "frag" entry.
    std::string frag = dir.write("tint.fsh", "void main() { gl_FragColor = vec4(1.0); }\n");
    std::string params = R"({"frag": ")" + frag +
                         R"(", "shaderName": "tint", "u_time": 2, "u_colour": [0.5, 0.25, 1, 0]})";
    CustomFilter* first = CustomFilter::create(params);
    const size_t builds = backend.callsStartingWith("createProgram").size();
    EXPECT_EQ(builds, 1u);
    ASSERT_NE(first->getProgram(), nullptr);
    // The program is stored in the cache under the document's "shaderName".
    EXPECT_EQ(engine::GLProgramCache::getInstance()->getGLProgram("tint"), first->getProgram());

    std::vector<std::string> uniforms = appliedUniforms(first);
    // Only the two u_ entries produce uniform calls; "frag" and "shaderName" produce none.
    ASSERT_EQ(uniforms.size(), 2u);
    // The integer 2 arrives as the float 2.
    EXPECT_EQ(uniforms[0], "uniform1f(" + std::to_string(locationOf("u_time")) + ",[2],1)");
    // A four-number array is set as a vec4 with a count of 1.
    EXPECT_EQ(uniforms[1], "uniform4f(" + std::to_string(locationOf("u_colour")) + ",[0.5,0.25,1,0],1)");

    // Another file under the same name takes the cached program.
    CustomFilter* second = CustomFilter::create(R"({"frag": "missing.fsh", "shaderName": "tint"})");
    // The name finds the cached program, so the missing file is never built.
    EXPECT_EQ(second->getProgram(), first->getProgram());
    EXPECT_TRUE(backend.callsStartingWith("createProgram").empty());  // none since the clear above
}

TEST_F(CustomFilterTest, BadUniformsAreSkippedAndTheRestAreSet) {
    CustomFilter* filter = CustomFilter::create(
        R"({"u_vec2": [1, 2, 3, 4, 5], "u_vec3": "red", "u_time": 0.5, "u_colour": [1, 2, 3]})");
    // A document with no "frag" or "shaderName" still gets a program.
    ASSERT_NE(filter->getProgram(), nullptr);
    std::vector<std::string> uniforms = appliedUniforms(filter);
    // A five-number array and a string are each logged and skipped, and the remaining uniforms are
    // still set.
    EXPECT_TRUE(log.has("Customfilter - setUniforms invalid params number on param:u_vec2"));
    EXPECT_TRUE(log.has("CustomFilter - setUniforms unkonw params:u_vec3"));
    ASSERT_EQ(uniforms.size(), 2u);
    EXPECT_EQ(uniforms[0], "uniform1f(" + std::to_string(locationOf("u_time")) + ",[0.5],1)");
    EXPECT_EQ(uniforms[1], "uniform3f(" + std::to_string(locationOf("u_colour")) + ",[1,2,3],1)");
}

TEST_F(CustomFilterTest, TextThatIsNotJsonKeepsTheLastGoodDocument) {
    CustomFilter* filter = CustomFilter::create(R"({"u_time": 1.5})");
    // Empty text, plain words and two JSON objects one after the other are all rejected.
    const char* bad[] = {"", "not json", R"({"u_time": 3} {"u_time": 4})"};
    for (const char* text : bad) {
        log.clear();
        filter->setParameter(text);
        EXPECT_TRUE(log.has(std::string("CustomFilter - setParameter param is not json format:") + text)) << text;
    }
    // After the rejected texts, the filter still applies the value 1.5 from the last good
    // document.
    std::vector<std::string> uniforms = appliedUniforms(filter);
    ASSERT_EQ(uniforms.size(), 1u);
    EXPECT_EQ(uniforms[0], "uniform1f(" + std::to_string(locationOf("u_time")) + ",[1.5],1)");

    // A later good text with new values takes effect at the next application.
    filter->setParameter(R"({"u_time": 7})");
    uniforms = appliedUniforms(filter);
    ASSERT_EQ(uniforms.size(), 1u);
    EXPECT_EQ(uniforms[0], "uniform1f(" + std::to_string(locationOf("u_time")) + ",[7],1)");
}

}  // namespace
