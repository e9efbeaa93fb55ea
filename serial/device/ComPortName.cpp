#include "SerialDevice.h"

#ifndef _WIN32
#include <cerrno>
#endif

namespace serial {

std::string ComPortDeviceName(int n)
{
#ifdef _WIN32
    // The \\.\ prefix is what makes COM10 and above openable; it works for COM1..9 too.
    return "\\\\.\\COM" + std::to_string(n);
#else
    // The on-board UARTs keep the DOS numbering shifted by one: COM1 is ttyS0.
    return "/dev/ttyS" + std::to_string(n - 1);
#endif
}

bool IsPortNotFoundError(int error)
{
#ifdef _WIN32
    return error == 2 || error == 3; // ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND
#else
    // ENODEV and ENXIO: a device node whose adapter is gone.
    return error == ENOENT || error == ENODEV || error == ENXIO;
#endif
}

} // namespace serial
