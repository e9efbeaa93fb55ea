#pragma once
// The exit status of `fwloader --flash`, one meaning each, for scripts. With
// several ports the status is 0 only when every port succeeded, else the code
// of the first port (in the order given) that failed.
namespace uploader::exitcode {

inline constexpr int Success = 0;
inline constexpr int UploadFailed = 1;     // the boot loader cancelled, or a block kept failing
inline constexpr int Usage = 2;            // the command line cannot be used
inline constexpr int FirmwareUnusable = 3; // missing, a directory, unreadable, too large
inline constexpr int PortUnusable = 4;     // not found after the wait, permission denied, busy
inline constexpr int NoGreeting = 5;       // no boot loader greeting within --wait
inline constexpr int LinkLost = 6;         // the port went away during the upload
inline constexpr int Interrupted = 130;    // Ctrl-C or SIGTERM

// The table as --help and the README show it.
inline constexpr const char* Table =
    "Exit status:\n"
    "  0    every port was flashed\n"
    "  1    upload failed (the boot loader cancelled, or a block kept failing)\n"
    "  2    usage error\n"
    "  3    firmware file not usable (missing, a directory, unreadable, too large)\n"
    "  4    port not usable (not found after the wait, permission denied, busy)\n"
    "  5    no boot loader greeting within --wait\n"
    "  6    link lost during the upload\n"
    "  130  interrupted (Ctrl-C or SIGTERM; boards mid-upload are sent the cancel first)\n";

} // namespace uploader::exitcode
