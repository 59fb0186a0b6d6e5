// The modules where the running host offers them: the script runtime opens
// "protobuf.c" beside read_protobuf_file_c, and a descriptor set read with it
// registers and codes messages.
#include <gtest/gtest.h>

#include "src/script-runtime/ChunkLoader.h"
#include "support/LuaTestHost.h"

namespace {

TEST(HostModulesTest, DescriptorSetsReadByTheHostRegisterAndCode)
{
    testing_support::LuaTestHost host;
    registerProtobufModule(host.L());
    ASSERT_TRUE(host.run(std::string("package.path = '") + PROTO_TEST_SOURCE_DIR + "/?.lua;' .. package.path\n" +
                         "local pb = require 'protobuf'\n" + "pb.register(read_protobuf_file_c('" +
                         PROTO_TEST_BUILD_DIR + "/everything.pb'))\n" + R"LUA(
        local bytes = pb.encode("crosscheck.Everything", {f_int32 = 5, p_float = {0.5}, f_message = {id = 2}})
        local t = assert(pb.decode("crosscheck.Everything", bytes))
        result = t.f_int32 + t.p_float[1] + t.f_message.id
    )LUA"));
    EXPECT_EQ(host.eval("result"), "7.5");
}

} // namespace
