// The port list both programs show: hot-plug that keeps the user's choice, the
// names a person recognises, a lost port kept in view.
#include "PortListModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using serial::PortInfo;
using serial::PortListModel;

namespace {

// Every adapter gets the same description and manufacturer. An empty serial number stands for an
// adapter that reports none.
PortInfo Adapter(const std::string& path, const std::string& serialNumber)
{
    PortInfo port = PortInfo::OfPath(path);
    port.description = "FT232R USB UART";
    port.manufacturer = "FTDI";
    port.serialNumber = serialNumber;
    return port;
}

// A system whose adapters the test plugs in and out.
class PluggedPorts : public ::testing::Test {
protected:
    // The names the list shows, in list order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const PortInfo& port : model.Ports())
            names.push_back(port.name);
        return names;
    }
    // "(none)" when nothing is selected, so a failed comparison prints something readable.
    std::string SelectedName() const { return model.SelectedPort() ? model.SelectedPort()->name : "(none)"; }

    // What the enumerator reports. Tests edit it and call Update. The second adapter has no serial
    // number.
    std::vector<PortInfo> plugged{Adapter("/dev/ttyUSB0", "A1"), Adapter("/dev/ttyACM0", "")};
    // The number of times the model has called OnChange.
    int changes = 0;
    // The named port /tmp/sim-link is listed ahead of the system's ports. The enumerator reads
    // plugged each time it runs, and plugged is declared before model.
    PortListModel model{serial::PortDiscovery({"/tmp/sim-link"}, serial::PortDiscovery::InfoEnumerator([this] {
        return plugged;
    }))};

    // OnChange is set before the first Rescan, so that scan's change is counted too.
    void SetUp() override
    {
        model.OnChange = [this] { ++changes; };
        model.Rescan();
    }
};

TEST_F(PluggedPorts, NamesArePathsAPersonRecognisesWithTheAdapterBesideThem)
{
    // A named port keeps its full path as its name. System ports are named without /dev/, while
    // their path keeps it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"/tmp/sim-link", "ttyUSB0", "ttyACM0"}));
    EXPECT_EQ(model.Ports()[1].path, "/dev/ttyUSB0");
    EXPECT_EQ(serial::PortDetail(model.Ports()[1]), "FT232R USB UART, serial A1");
    EXPECT_EQ(serial::PortToolTip(model.Ports()[1]), "/dev/ttyUSB0\nFT232R USB UART\nFTDI\nSerial number A1");
    // PortDetail gives "" for a port that has no adapter details.
    EXPECT_EQ(serial::PortDetail(model.Ports()[0]), "") << "a named port has nothing more to say";
    EXPECT_EQ(SelectedName(), "/tmp/sim-link");
}

TEST_F(PluggedPorts, AnUnchangedSystemChangesNothing)
{
    const int before = changes;
    // Update with the system unchanged must not call OnChange.
    model.Update();
    EXPECT_EQ(changes, before);
}

TEST_F(PluggedPorts, TheUsersChoiceStaysWhileListedAndReturnsWithItsAdapter)
{
    // Index 2 is ttyACM0. A new adapter at the front then shifts it to index 3, yet it stays
    // chosen.
    model.Choose(2);
    plugged.insert(plugged.begin(), Adapter("/dev/ttyUSB1", "B2"));
    model.Update();
    EXPECT_EQ(SelectedName(), "ttyACM0") << "a new adapter does not move the selection";

    plugged.pop_back(); // ttyACM0 unplugged
    model.Update();
    // While the chosen port is away, the first port is selected, but the choice is remembered.
    EXPECT_EQ(SelectedName(), "/tmp/sim-link") << "the first, while the choice is away";
    plugged.push_back(Adapter("/dev/ttyACM0", ""));
    model.Update();
    EXPECT_EQ(SelectedName(), "ttyACM0") << "and the choice again when it is back";
}

TEST_F(PluggedPorts, RescanStartsAfreshWithTheFirstSelected)
{
    model.Choose(2);
    // Rescan forgets the choice, so it does not return with its port.
    model.Rescan();
    EXPECT_EQ(SelectedName(), "/tmp/sim-link");
    plugged.pop_back();
    model.Update();
    plugged.push_back(Adapter("/dev/ttyACM0", ""));
    model.Update();
    EXPECT_EQ(SelectedName(), "/tmp/sim-link") << "the old choice went with the rescan";
}

TEST_F(PluggedPorts, AKeptPortStaysListedWhileAwayAndItsAdapterIsFoundUnderANewName)
{
    model.Choose(1);
    // Index 1 is ttyUSB0. KeepListed keeps its path in the list after it is unplugged, now placed
    // after the ports present.
    model.KeepListed("/dev/ttyUSB0");
    plugged.erase(plugged.begin());
    model.Update();
    EXPECT_EQ(Names(), (std::vector<std::string>{"/tmp/sim-link", "ttyACM0", "ttyUSB0"}));
    EXPECT_EQ(SelectedName(), "ttyUSB0");
    // FindAdapter looks an adapter up by serial number among the ports present. A port kept in
    // view while away does not count.
    EXPECT_FALSE(model.FindAdapter("A1"));

    // The same serial number at another path: FindAdapter finds it under its new path.
    plugged.push_back(Adapter("/dev/ttyUSB1", "A1")); // the same adapter, renamed by the system
    model.Update();
    ASSERT_TRUE(model.FindAdapter("A1"));
    EXPECT_EQ(model.FindAdapter("A1")->path, "/dev/ttyUSB1");
    // The empty serial number matches nothing, even though ttyACM0 reports none.
    EXPECT_FALSE(model.FindAdapter("")) << "no serial number finds nothing";

    // Releasing the kept path drops the away ttyUSB0 from the list on the next Update.
    model.KeepListed({});
    model.Update();
    EXPECT_EQ(Names(), (std::vector<std::string>{"/tmp/sim-link", "ttyACM0", "ttyUSB1"}));
}

TEST(PortListModel, ScansTheSystemAgainOnlyWhenItsSignatureChanged)
{
    // Counts calls to the enumerator. The third argument gives the signature Update compares with
    // the last one.
    int scans = 0;
    std::string signature = "ttyUSB0";
    PortListModel model(serial::PortDiscovery(
        {}, serial::PortDiscovery::InfoEnumerator([&] {
            ++scans;
            return std::vector<PortInfo>{};
        }),
        [&] { return signature; }));
    model.Rescan();
    model.Update();
    model.Update();
    // Rescan enumerates every time. The two Updates with the same signature enumerate nothing.
    EXPECT_EQ(scans, 1);
    signature = "ttyUSB0 ttyUSB1";
    model.Update();
    EXPECT_EQ(scans, 2);
}

TEST(PortDiscovery, TheSignatureOfTheTtyClassFollowsItsEntries)
{
    QTemporaryDir sysfs;
    ASSERT_TRUE(sysfs.isValid());
    const std::string root = sysfs.path().toStdString();
    const std::string empty = serial::SerialDevicesSignature(root);
    // The entries are symbolic links into a devices tree, as in a tty class directory. QFile::link
    // does not need their targets to exist.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../devices/usb1/1-1/ttyUSB0"), sysfs.filePath(QStringLiteral("ttyUSB0"))));
    const std::string one = serial::SerialDevicesSignature(root);
    EXPECT_NE(one, empty);
    QFile::remove(sysfs.filePath(QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../devices/usb1/1-2/ttyUSB0"), sysfs.filePath(QStringLiteral("ttyUSB0"))));
    // The same name linked to another device changes the signature, so the link's target, not only
    // the name, goes into it.
    EXPECT_NE(serial::SerialDevicesSignature(root), one) << "another adapter under the same name";
}

TEST(PortDiscovery, ANamedPortThatIsASystemPortKeepsItsNameAndLearnsItsAdapter)
{
    // The named path is also the one the system reports. The two merge into a single entry that
    // keeps the named form and takes the adapter's serial number.
    const serial::PortDiscovery ports({"/dev/ttyUSB0"}, serial::PortDiscovery::InfoEnumerator([] {
        return std::vector<PortInfo>{Adapter("/dev/ttyUSB0", "A1")};
    }));
    const std::vector<PortInfo> scanned = ports.ScanPorts();
    ASSERT_EQ(scanned.size(), 1u);
    EXPECT_EQ(scanned[0].name, "/dev/ttyUSB0");
    EXPECT_EQ(scanned[0].serialNumber, "A1");
}

} // namespace
