#pragma once
// flightdesk's top-level window: the console window Form1 as its central area,
// unchanged in size and layout, with what the console adds around it. The
// status bar below says what the link is doing; while a lost port is awaited it
// says so, names the port, and offers to stop waiting: no box to click away
// when a cable is wiggled.
#include "ConsoleSession.h"
#include "MainWindow.h"

#include <QMainWindow>

class QLabel;
class QPushButton;

namespace console {

class ConsoleFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit ConsoleFrame(ConsoleSession& session, QWidget* parent = nullptr);

    TForm1* Form1 = nullptr;
    QLabel* LinkStatus = nullptr;
    QPushButton* StopWaitingButton = nullptr;

    // What the status bar says of a link in its state.
    static QString LinkStatusText(const ConsoleLink& link);

private:
    void CreateStatusBar();
    void ShowLinkState();
};

} // namespace console
