// Loading a 1 MB signed, encrypted script through the Lua stack's chunk
// loader next to compiling its plain text with luaL_loadbuffer, in one run.
// Prints the ratio of the two (the goal is at most 1.5).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "BuildSettings.h"
#include "bench/support/RatioReporter.h"
#include "engine/base/ScriptSupport.h"
#include "src/script-registry/ScriptBindingRegistry.h"
#include "src/script-runtime/LuaEngine.h"
#include "src/script-runtime/crypto/xxtea.h"

namespace {

// The same key and signature both seal the script below and are handed to the stack in stack(), so
// the loader is timed on a chunk made with the pair it was given.
const std::string kKey = CLIENT_CHUNK_KEY;
const std::string kSign = CLIENT_CHUNK_SIGN;

const std::string& plainScript() {
    static const std::string text = [] {
        std::string s;
        char line[128];
        // Generated lines are appended until the text holds at least 1 MiB (1,048,576 bytes). Each
        // line is a distinct function: i = 3 gives `function f3(a, b) local c = a * 3 + b return
        // c, "s3" end`. The text is built once and shared by both benchmarks.
        for (int i = 0; s.size() < 1024 * 1024; ++i) {
            std::snprintf(line, sizeof(line), "function f%d(a, b) local c = a * %d + b return c, \"s%d\" end\n", i, i, i);
            s += line;
        }
        return s;
    }();
    return text;
}

const std::string& signedScript() {
    static const std::string bytes = [] {
        const std::string& plain = plainScript();
        uint32_t length = 0;
        // The cipher buffer is released with std::free right after copying, so it is taken as
        // malloc-allocated. `length` is the cipher's byte count and can differ from the plain
        // size.
        unsigned char* cipher = xxtea_encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                                              static_cast<uint32_t>(plain.size()),
                                              reinterpret_cast<const unsigned char*>(kKey.data()),
                                              static_cast<uint32_t>(kKey.size()), &length);
        // The signature goes in front of the cipher text, and the whole string is what
        // loadChunkBuffer receives.
        std::string out = kSign + std::string(reinterpret_cast<char*>(cipher), length);
        std::free(cipher);
        return out;
    }();
    return bytes;
}

engine::LuaStack* stack() {
    static engine::LuaStack* s = [] {
        // This set-up runs once, on first use. Bindings are installed, the Lua engine is made the
        // script engine, and only then is the key and signature set on its stack. The plain
        // benchmark uses this same lua_State.
        installStartupBindings();
        engine::LuaEngine* luaEngine = engine::LuaEngine::getInstance();
        engine::ScriptEngineManager::getInstance()->setScriptEngine(luaEngine);
        engine::LuaStack* st = luaEngine->getLuaStack();
        st->setChunkKeyAndSign(kKey.data(), static_cast<int>(kKey.size()), kSign.data(),
                               static_cast<int>(kSign.size()));
        return st;
    }();
    return s;
}

void BM_PlainLoadBuffer(benchmark::State& state) {
    lua_State* L = stack()->getLuaState();
    const std::string& text = plainScript();
    for (auto _ : state) {
        // Each pass compiles the whole text and then clears the stack with lua_settop(L, 0), so
        // compiled functions do not pile up across iterations.
        if (luaL_loadbuffer(L, text.data(), text.size(), "plain") != 0) state.SkipWithError("load failed");
        lua_settop(L, 0);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainLoadBuffer)->Unit(benchmark::kMillisecond);

void BM_SignedLoadChunkBuffer(benchmark::State& state) {
    engine::LuaStack* st = stack();
    lua_State* L = st->getLuaState();
    const std::string& bytes = signedScript();
    for (auto _ : state) {
        if (st->loadChunkBuffer(L, bytes.data(), static_cast<int>(bytes.size()), "signed") != 0) {
            state.SkipWithError("load failed");
        }
        lua_settop(L, 0);
    }
    // Bytes processed counts the signed bytes, so the two runs' byte rates are over different
    // sizes; the printed ratio compares times instead.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SignedLoadChunkBuffer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratio is signed over plain, and it is printed only when positive.
    const double ratio = reporter.ratio("BM_SignedLoadChunkBuffer", "BM_PlainLoadBuffer");
    if (ratio > 0) std::printf("signed and encrypted / plain load: %.2fx (goal <= 1.5x)\n", ratio);
    engine::ScriptEngineManager::getInstance()->removeScriptEngine();
    return 0;
}
