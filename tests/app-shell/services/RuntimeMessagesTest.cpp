// The runtime's file-transfer messages: registration, wire format and rules.
#include <gtest/gtest.h>

#include "src/app-shell/runtime/FileSendProtos.pb.h"
#include "src/app-shell/runtime/FileSendRegistration.h"

namespace {

using runtime::FileSendComplete;
using runtime::FileSendProtos;

// Each value is narrowed to char, so 0xff becomes the byte with every bit set; this lets the
// expected wire bytes be written as plain numbers.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Registration has already happened by the time any test runs, and each message reports its
// package-qualified name rather than the bare class name.
TEST(RuntimeMessagesTest, RegisteredAtStartUnderTheirTypeNames) {
    EXPECT_TRUE(runtime::fileSendMessagesRegistered());
    EXPECT_EQ(FileSendProtos::default_instance().GetTypeName(), "runtime.FileSendProtos");
    EXPECT_EQ(FileSendComplete::default_instance().GetTypeName(), "runtime.FileSendComplete");
}

// Each key byte is the field number times eight plus the wire type. So 0x0a is field 1
// length-delimited (5 bytes of name follow), and 0x10 and 0x18 are fields 2 and 3 as varints. The
// 2 after 0x10 is the number UNCOMPRESS_ERROR has on the wire.
TEST(RuntimeMessagesTest, FileSendCompleteWireFormatAndRequiredFields) {
    FileSendComplete complete;
    // A new message stays uninitialized until file_name, result and error_code are all set; two of
    // the three are not enough.
    EXPECT_FALSE(complete.IsInitialized());
    complete.set_file_name("a.lua");
    complete.set_result(FileSendComplete::UNCOMPRESS_ERROR);
    EXPECT_FALSE(complete.IsInitialized());
    complete.set_error_code(-1);
    EXPECT_TRUE(complete.IsInitialized());
    // Fields in number order; a negative int32 takes ten varint bytes.
    EXPECT_EQ(complete.SerializeAsString(),
              bytes({0x0a, 5, 'a', '.', 'l', 'u', 'a', 0x10, 2, 0x18, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                     0xff, 0x01}));
}

TEST(RuntimeMessagesTest, FileSendProtosRulesAndOptionalFields) {
    FileSendProtos piece;
    piece.set_file_name("src/main.lua");
    piece.set_piece_index(1);
    piece.set_piece_count(3);
    piece.set_content_size(300);
    EXPECT_FALSE(piece.IsInitialized());  // field 5 still unset
    piece.set_compress_type(FileSendProtos::ZIP);
    EXPECT_TRUE(piece.IsInitialized());
    // An unset optional enum has has_verify_mode() false and still reads as 0, so callers must
    // test has_ to tell unset from a zero value.
    EXPECT_FALSE(piece.has_verify_mode());
    EXPECT_EQ(piece.verify_mode(), 0);
    piece.set_verify_mode(FileSendProtos::MD5);
    piece.set_verify_sign("d41d8cd9");
    piece.set_modified_time(1700000000ULL);
    // 5000000000 is above 4294967295, so this checks that original_size keeps all 64 bits through
    // the round trip.
    piece.set_original_size(5000000000ULL);

    FileSendProtos copy;
    // Parsing the serialized bytes and serializing again must give the same bytes, so no set field
    // is lost or reordered.
    ASSERT_TRUE(copy.ParseFromString(piece.SerializeAsString()));
    EXPECT_EQ(copy.SerializeAsString(), piece.SerializeAsString());
    EXPECT_EQ(copy.original_size(), 5000000000ULL);
    EXPECT_EQ(copy.verify_sign(), "d41d8cd9");

    // Merging copies what is set there and keeps the rest.
    FileSendProtos target;
    target.set_file_name("old.lua");
    target.set_verify_sign("keep");
    FileSendProtos source;
    source.set_file_name("new.lua");
    source.set_piece_count(9);
    // MergeFrom overwrites only fields that source has set. verify_sign, which is set only in
    // target, survives, and piece_index, which neither has set, stays unset.
    target.MergeFrom(source);
    EXPECT_EQ(target.file_name(), "new.lua");
    EXPECT_EQ(target.piece_count(), 9);
    EXPECT_EQ(target.verify_sign(), "keep");
    EXPECT_FALSE(target.has_piece_index());
}

TEST(RuntimeMessagesTest, InvalidEnumValuesAndUnknownFieldsAreNotKept) {
    // result = 7 (no such value), then field 15 (unknown), then error_code = 5.
    FileSendComplete complete;
    // ParsePartialFromString is used because required fields are missing. The key 0x78 is field 15
    // as a varint, and 0x18 5 sets error_code. The out-of-range result 7 leaves has_result() false
    // instead of storing 7.
    ASSERT_TRUE(complete.ParsePartialFromString(bytes({0x10, 7, 0x78, 1, 0x18, 5})));
    EXPECT_FALSE(complete.has_result());
    EXPECT_EQ(complete.error_code(), 5);

    FileSendProtos piece;
    // 0x28 is field 5 (compress_type) and 0x38 is field 7 (verify_mode), given twice, 3 then 2.
    // The value left afterwards equals MD5.
    ASSERT_TRUE(piece.ParsePartialFromString(bytes({0x28, 2, 0x38, 3, 0x38, 2})));
    EXPECT_FALSE(piece.has_compress_type());  // 2 is no compress type
    EXPECT_EQ(piece.verify_mode(), FileSendProtos::MD5);
    // RESULTTYPE_IsValid checks a raw number against the declared result values, the same check
    // that dropped 7 above.
    EXPECT_FALSE(FileSendComplete::RESULTTYPE_IsValid(5));
    EXPECT_TRUE(FileSendComplete::RESULTTYPE_IsValid(4));
}

}  // namespace
