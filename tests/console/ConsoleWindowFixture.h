#pragma once
// The real window on the offscreen platform, shown and activated as a user
// would see it, with a port list the test controls and every message box
// captured.
#include "ConsoleSession.h"
#include "MainWindow.h"
#include "Messages.h"
#include "PtyPair.h"
#include "TelemetryFrame.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace consoletest {

using Bytes = std::vector<std::uint8_t>;

// A telemetry frame from its three payload words.
Bytes WordsFrame(std::uint8_t type, std::uint16_t w0, std::uint16_t w1, std::uint16_t w2);
// A telemetry frame from its six payload bytes.
Bytes PayloadFrame(std::uint8_t type, std::array<std::uint8_t, 6> payload);

// Stands in for the system's serial ports, which differ from machine to machine.
const std::vector<std::string>& SystemPortsForTests();

class ConsoleWindow : public ::testing::Test {
protected:
    void TearDown() override;

    // Creates the session and the window, shows it and waits for its first
    // activation.
    void StartWindow(const std::vector<std::string>& namedPorts);

    template <typename T>
    T* Find(const char* name)
    {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    platform::TEdit* Edit(const char* name) { return Find<platform::TEdit>(name); }
    platform::TButton* Button(const char* name) { return Find<platform::TButton>(name); }
    platform::TComboBox* ComboBox(const char* name) { return Find<platform::TComboBox>(name); }

    void Click(const char* buttonName) { QTest::mouseClick(Button(buttonName), Qt::LeftButton); }

    platform::MessageCapture capture;
    std::unique_ptr<console::ConsoleSession> session;
    std::unique_ptr<console::TForm1> form;
};

// Writes the frames to the controller's end of the line and waits until the
// window has shown all of them: a marker frame written last (a position frame
// with a HAC no test uses) must have reached its field. Returns whether it did.
bool SendAndWaitShown(console::TForm1& form, serialtest::PtyPair& pty, const std::vector<Bytes>& frames,
                      int& markers);

// The window connected to a pseudo-terminal: the test plays the controller on
// the master side.
class ConnectedConsole : public ConsoleWindow {
protected:
    void SetUp() override;

    void Send(const std::vector<Bytes>& frames)
    {
        ASSERT_TRUE(SendAndWaitShown(*form, pty, frames, markers_))
            << "the window did not show the frames written to the port";
    }

    serialtest::PtyPair pty;
    int markers_ = 0;
};

// The window connected to a controller that can be unplugged and plugged back
// in: the port is a fixed path (a link, as the simulator makes) to whichever
// pseudo-terminal plays the controller now.
class ReplugConsole : public ConsoleWindow {
protected:
    void SetUp() override;

    const std::string& LinkPath() const { return linkPath_; }
    serialtest::PtyPair& Controller() { return *controller_; }
    // The controller's end closes: the adapter is gone.
    void Unplug() { controller_.reset(); }
    // A new controller behind the same path.
    void Replug();
    void Send(const std::vector<Bytes>& frames)
    {
        ASSERT_TRUE(SendAndWaitShown(*form, *controller_, frames, markers_))
            << "the window did not show the frames written to the port";
    }

private:
    QTemporaryDir folder_;
    std::string linkPath_;
    std::unique_ptr<serialtest::PtyPair> controller_;
    int markers_ = 0;
};

} // namespace consoletest
