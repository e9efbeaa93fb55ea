#include "ConsoleFrame.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStatusBar>

namespace console {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

} // namespace

ConsoleFrame::ConsoleFrame(ConsoleSession& session, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ConsoleFrame"));
    Form1 = new TForm1(session, this);
    setWindowTitle(Form1->windowTitle());
    const QPoint place = Form1->pos();
    // From a window of its own to the central area of this one.
    Form1->setWindowFlags(Qt::Widget);
    setCentralWidget(Form1);
    CreateStatusBar();
    // Fixed like the window it holds: its size follows from Form1's and the bars'.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(place);
    Form1->OnLinkStateChange = [this] { ShowLinkState(); };
    ShowLinkState();
}

void ConsoleFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    LinkStatus = new QLabel(bar);
    LinkStatus->setObjectName(QStringLiteral("LinkStatus"));
    bar->addWidget(LinkStatus, 1);
    StopWaitingButton = new QPushButton(QStringLiteral("Stop waiting"), bar);
    StopWaitingButton->setObjectName(QStringLiteral("StopWaitingButton"));
    StopWaitingButton->setToolTip(QStringLiteral("Stop looking for the port; the values shown stay greyed."));
    bar->addPermanentWidget(StopWaitingButton);
    connect(StopWaitingButton, &QPushButton::clicked, this, [this] { Form1->Link->StopWaiting(); });
}

QString ConsoleFrame::LinkStatusText(const ConsoleLink& link)
{
    const serial::PortInfo& port = link.Port();
    switch (link.State()) {
    case LinkState::Connected: return QStringLiteral("Connected to %1").arg(Text(port.name));
    case LinkState::Lost:
        return QStringLiteral("%1 was disconnected. Waiting for it to return\u2026").arg(Text(port.path));
    case LinkState::Replaying: return QStringLiteral("Replaying a recording");
    case LinkState::Idle: break;
    }
    return QStringLiteral("Not connected");
}

void ConsoleFrame::ShowLinkState()
{
    LinkStatus->setText(LinkStatusText(*Form1->Link));
    StopWaitingButton->setVisible(Form1->Link->State() == LinkState::Lost);
}

} // namespace console
