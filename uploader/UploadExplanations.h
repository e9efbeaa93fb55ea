#pragma once
// Plain words for the sender's codes. The log keeps its short coded lines
// ("Upload Error!! ErrCode:-15 ErrCnt:2"); these sentences go beside them, so a
// user learns what happened without knowing the codes.
#include <string>

namespace uploader {

// Where the upload stood when an error was counted: what the sender was
// waiting for decides what a code means.
struct UploadPosition {
    bool fileAnnounced = false; // the header went out, the file's blocks follow
    int blocksAccepted = 0;     // data blocks acknowledged so far
    bool allDataSent = false;   // the last data block was acknowledged
};

// "block 12 not acknowledged, retrying (2 of 10)" and the like.
std::string ExplainRetry(int errorCode, int errorCount, int maxErrors, int timeoutMs,
                         const UploadPosition& position);

// Why an upload ended with a failing exit code, as a sentence. The cause of a
// firmware file that could not be opened or read is looked up on the disk.
std::string ExplainExitCode(int exitCode, int maxErrors, const std::string& firmwarePath);

// What is wrong with a firmware file before it is sent, or empty when it can be
// sent: it is missing, a directory, unreadable, or beyond YMODEM's 32-bit sizes.
std::string FirmwareFileProblem(const std::string& path);

} // namespace uploader
