// The main of a benchmark that shows flightdesk's windows: its own X server when
// Xvfb is there (--platform=offscreen or --platform=xcb chooses), the window's
// look, and which platform drew in the report.
#include "PrivateDisplay.h"
#include "WidgetsLook.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv)
{
    const benchsupport::PrivateDisplay display(benchsupport::TakePlatformArgument(argc, argv));
    if (!display.ok()) {
        std::fprintf(stderr, "%s\n", display.description().c_str());
        return 1;
    }
    {
        QApplication app(argc, argv);
        platform::ApplyLook(app);
        benchmark::AddCustomContext("platform", display.description());
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } // the application goes before its display
    return 0;
}
