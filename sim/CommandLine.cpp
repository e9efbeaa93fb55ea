/*
 * Turns the simulator's argv into a CommandLine with getopt_long, filling SimulatorOptions and the
 * help and version flags. It stops at the first argument it cannot use and leaves a message in
 * error instead. Numbers are checked before they are kept, and Usage gives the text shown for
 * --help or after an error.
 */
#include "CommandLine.h"

#include <getopt.h>

#include <charconv>
#include <cmath>

namespace sim {

namespace {

// Options that have a short form use their letter as the value, so getopt_long returns the same
// code for -r and --rate; long-only options start at 1000, above any character.
enum Option {
    OptLink = 'l',
    OptRate = 'r',
    OptBootLoader = 'b',
    OptOut = 'o',
    OptHelp = 'h',
    OptOnce = 1000,
    OptNakFirstEot,
    OptNakBlock,
    OptGarbage,
    OptSilent,
    OptCancel,
    OptVersion,
};

// Ends with an all-zero entry, which getopt_long needs to find the end of the table.
const option LongOptions[] = {
    {"link", required_argument, nullptr, OptLink},
    {"rate", required_argument, nullptr, OptRate},
    {"bootloader", no_argument, nullptr, OptBootLoader},
    {"out", required_argument, nullptr, OptOut},
    {"once", no_argument, nullptr, OptOnce},
    {"nak-first-eot", no_argument, nullptr, OptNakFirstEot},
    {"nak-block", required_argument, nullptr, OptNakBlock},
    {"garbage", no_argument, nullptr, OptGarbage},
    {"silent", no_argument, nullptr, OptSilent},
    {"cancel", no_argument, nullptr, OptCancel},
    {"help", no_argument, nullptr, OptHelp},
    {"version", no_argument, nullptr, OptVersion},
    {nullptr, 0, nullptr, 0},
};

// Accepts only when the whole text is a number: "12" passes, "12x" stops early and fails, and an
// empty text fails because from_chars finds no digits.
template <typename Number>
bool ParseNumber(const char* text, Number& value)
{
    const char* end = text + std::char_traits<char>::length(text);
    auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end;
}

} // namespace

CommandLine ParseCommandLine(int argc, char* const* argv)
{
    CommandLine result;
    SimulatorOptions& o = result.options;
    optind = 0; // glibc: start afresh, so the parser can be used more than once
    // getopt_long prints nothing itself; unknown options and missing arguments come back as '?'
    // and reach the default case, which writes the message.
    opterr = 0;
    int option;
    while (result.error.empty() && (option = getopt_long(argc, argv, "l:r:bo:h", LongOptions, nullptr)) != -1) {
        switch (option) {
        case OptLink:
            o.linkPath = optarg;
            break;
        case OptRate:
            // from_chars takes "inf" and "nan" for a double, so the finiteness test is needed
            // beside the range check; "0" and "2e6" are refused too.
            if (!ParseNumber(optarg, o.frameRate) || !std::isfinite(o.frameRate) || o.frameRate <= 0 ||
                o.frameRate > 1e6)
                result.error = std::string("--rate wants frames a second above 0, not '") + optarg + "'";
            break;
        case OptBootLoader:
            o.bootLoader = true;
            break;
        case OptOut:
            o.boot.outPath = optarg;
            break;
        case OptOnce:
            o.boot.once = true;
            break;
        case OptNakFirstEot:
            o.boot.faults.nakFirstEot = true;
            break;
        case OptNakBlock:
            if (!ParseNumber(optarg, o.boot.faults.nakBlock) || o.boot.faults.nakBlock == 0)
                result.error = std::string("--nak-block wants a block number from 1, not '") + optarg + "'";
            break;
        case OptGarbage:
            o.boot.faults.garbage = true;
            break;
        case OptSilent:
            o.boot.faults.silent = true;
            break;
        case OptCancel:
            o.boot.faults.cancel = true;
            break;
        case OptHelp:
            result.help = true;
            break;
        case OptVersion:
            result.version = true;
            break;
        default:
            // The message names the argv element just before optind, the one getopt_long last
            // stepped over.
            result.error = std::string("unknown or incomplete option '") + argv[optind - 1] + "'";
            break;
        }
    }
    // glibc's getopt_long moves operands behind the options, so any word left at optind is a stray
    // argument, as in "--link /tmp/x extra".
    if (result.error.empty() && optind < argc)
        result.error = std::string("unexpected argument '") + argv[optind] + "'";
    return result;
}

std::string Usage(const std::string& program)
{
    return "usage: " + program + " [--link PATH] [--rate FRAMES_PER_SECOND]\n"
           "       " + program + " --bootloader [--link PATH] [--out FILE] [--once]\n"
           "                 [--nak-first-eot] [--nak-block N] [--garbage] [--silent] [--cancel]\n"
           "\n"
           "Plays the NOVALK flight controller on a pseudo-terminal linked at PATH\n"
           "(default /tmp/novalk-sim): telemetry at the pace of a 115200-baud line\n"
           "(1280 frames a second unless --rate says otherwise), settings commands\n"
           "applied and echoed. With --bootloader it plays the boot loader instead and\n"
           "stores an uploaded firmware in FILE (default PATH-firmware.fcu).\n"
           "\n"
           "  --once            exit after the first upload (status 1 if it failed)\n"
           "  --nak-first-eot   answer the first EOT with NAK\n"
           "  --nak-block N     answer data block N with NAK once\n"
           "  --garbage         answer data block 1 with garbage\n"
           "  --silent          fall silent after data block 1\n"
           "  --cancel          cancel (CAN CAN) after data block 1\n"
           "\n"
           "  --help            show this text\n"
           "  --version         show the version\n";
}

} // namespace sim
