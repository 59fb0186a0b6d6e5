// Registers the file-transfer messages when the program starts: checks that
// the protobuf runtime the program runs with suits the generated code, makes
// sure each message's default instance exists, and arranges for the
// registration to end when the runtime shuts down.
//
// This file is linked into the program directly (not through the shell's
// library), so that its static initialiser always runs.
#include "src/app-shell/runtime/FileSendRegistration.h"

#include <google/protobuf/message_lite.h>
#include <google/protobuf/stubs/common.h>

#include "src/app-shell/runtime/FileSendProtos.pb.h"

namespace runtime {

namespace {

const google::protobuf::MessageLite* g_defaults[2] = {nullptr, nullptr};

void shutdownFileSendMessages() {
    // The default instances belong to the generated code; only our hold ends.
    g_defaults[0] = nullptr;
    g_defaults[1] = nullptr;
}

struct FileSendMessagesRegistration {
    FileSendMessagesRegistration() {
        // The installed runtime's version against the headers the messages
        // were generated with (the check aborts on a mismatch).
        GOOGLE_PROTOBUF_VERIFY_VERSION;
        g_defaults[0] = &FileSendProtos::default_instance();
        g_defaults[1] = &FileSendComplete::default_instance();
        google::protobuf::internal::OnShutdown(&shutdownFileSendMessages);
    }
};

FileSendMessagesRegistration g_registration;

}  // namespace

bool fileSendMessagesRegistered() { return g_defaults[0] != nullptr && g_defaults[1] != nullptr; }

}  // namespace runtime
