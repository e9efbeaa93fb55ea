#pragma once
// Which program holds a serial port open, so that "the port is busy" can name
// it. Looked up in /proc on Linux; elsewhere, or when it cannot be seen (another
// user's process without the rights to look), the answer is empty.
#include <string>

namespace uploader {

// "pid 1234 (minicom)" for the first process found with the device open, apart
// from this one; empty when none is found.
std::string ProcessHoldingDevice(const std::string& devicePath);

} // namespace uploader
