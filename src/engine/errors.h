#pragma once

// Texts of the engine's error codes.

namespace zarvo::engine {

// Bare text of an error code; empty for a code without text.
const char* errortext(int code);
// Copies the bare text of code into buffer (256 bytes) and returns buffer.
char* geterrmsg(int code, char* buffer);

} // namespace zarvo::engine
