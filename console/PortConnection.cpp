// Which port the console talks to: the port list, Refresh, Connect/Disconnect,
// and how the window shows the link's state.
#include "MainWindow.h"

namespace console {

namespace {

const char* const ConnectCaption = "Connect";
const char* const DisconnectCaption = "Disconnect";

} // namespace

// The port list shows the model: a person's name for each port in the box, the
// adapter's description and serial number beside it in the open list and in a
// tooltip.
void TForm1::ShowPorts()
{
    std::vector<platform::TComboBox::Entry> entries;
    for (const serial::PortInfo& port : session_.Ports.Ports())
        entries.push_back({port.name, serial::PortDetail(port), serial::PortToolTip(port)});
    showingPorts_ = true;
    bsSkinComboBox1->SetEntries(entries, session_.Ports.Selected());
    showingPorts_ = false;
}

// A port the user picks is the one to keep selected; picking another port than
// the lost one ends the wait for it.
void TForm1::PortPicked(int index)
{
    if (showingPorts_)
        return;
    session_.Ports.Choose(index);
    const serial::PortInfo* port = session_.Ports.SelectedPort();
    if (Link->State() == LinkState::Lost && (!port || port->path != Link->Port().path))
        Link->StopWaiting();
}

// The first activation (or the first showing, see event()) fills the list and
// selects its first item. Later ones (after a message box, or when the user
// comes back to the window) look again, because an adapter may have been plugged
// in meanwhile, but neither repeat the names already listed nor drop the user's
// choice.
void TForm1::bsBusinessSkinForm1Activate(TObject*)
{
    if (!activatedBefore_) {
        activatedBefore_ = true;
        session_.Ports.Rescan();
        return;
    }
    session_.Ports.Update();
}

void TForm1::bsSkinButton1Click(TObject*) { session_.Ports.Rescan(); }

// Connect opens the chosen port; a port that cannot be opened is reported by
// Comm1 and leaves the window as it was, so the caption never claims a
// connection that does not exist. While a lost port is awaited, Connect on it
// tries at once.
void TForm1::bsSkinButton2Click(TObject*)
{
    if (bsSkinButton2->Caption() != ConnectCaption) {
        Link->Disconnect();
        return;
    }
    if (bsSkinComboBox1->Text().empty())
        return;
    const serial::PortInfo* port = session_.Ports.SelectedPort();
    if (!port)
        return;
    if (Link->State() == LinkState::Lost && port->path == Link->Port().path)
        Link->RetryNow();
    else
        Link->Connect(*port);
}

// The caption is the connection state as the user sees it; values that no
// longer come from a live port are greyed until the next frame arrives.
void TForm1::ShowLinkState()
{
    const LinkState state = Link->State();
    bsSkinButton2->SetCaption(state == LinkState::Connected ? DisconnectCaption : ConnectCaption);
    if (state == LinkState::Lost)
        SetValuesStale(true);
    if (OnLinkStateChange)
        OnLinkStateChange();
}

} // namespace console
