#pragma once
// The display a window benchmark draws on. A real X server costs what the
// offscreen platform does not (the window's pixels travel to the server), so
// where Xvfb is installed a benchmark starts one of its own and uses Qt's xcb
// platform on it; elsewhere it falls back to the offscreen platform. Make one
// before the QApplication, and keep it until the application is gone.
#include <string>

#include <sys/types.h>

namespace benchsupport {

class PrivateDisplay {
public:
    // `platform`: "auto" (Xvfb when installed, else offscreen), "xcb" (Xvfb, or
    // fail) or "offscreen".
    explicit PrivateDisplay(const std::string& platform = "auto");
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // "xcb on Xvfb :N" or "offscreen": for the benchmark's report.
    const std::string& description() const { return description_; }
    bool ok() const { return ok_; }

private:
    bool StartXvfb();

    pid_t server_ = -1;
    std::string description_;
    bool ok_ = true;
};

// The value of --platform=… among the arguments ("auto" when absent), removed
// from them so that the benchmark library does not see it.
std::string TakePlatformArgument(int& argc, char** argv);

} // namespace benchsupport
