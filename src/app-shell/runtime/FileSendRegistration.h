#pragma once
// Start-up registration of the runtime's file-transfer messages.

namespace runtime {

/// True once the messages are registered (a static initialiser of the
/// program does it) and until the protobuf runtime shuts down.
bool fileSendMessagesRegistered();

}  // namespace runtime
