// The port selector with a serial device server on the network: a typed name is checked,
// remembered and used, and what goes wrong on the network is said.
#include "mainformfixture.h"
#include "ser2netserver.h"
#include "simlog.h"

namespace {

// Adds two helpers to the fixture: typing a port name into the selector's editable field, and
// reading the progress label where the window reports network trouble.
class MainFormNetPortTest : public MainFormFixture {
protected:
    // Types into the selector's field and presses Enter.
    void TypePort(const QString &text)
    {
        QLineEdit *edit = PortSel()->lineEdit();
        // Selecting all first makes the typed text replace the shown entry instead of being added
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Return is what hands the typed name to the selector. After it the tests see either one
        // message or the new port taken.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Tests stream this text into their failure output, so a failed connection shows the window's
    // own explanation.
    QString Notice() const { return Find<QLabel>("LabelProgress")->text(); }
};

} // namespace

TEST_F(MainFormNetPortTest, TypedNamesAreCheckedBeforeTheyAreTaken)
{
    struct Case {
        const char *typed;
        const char *says;
    };
    // Each case is a name the selector must reject: an rfc2217 address without a port, a socket
    // port above 65535, and a device path that is not among the offered system ports. The says
    // text is a fragment the one message must contain.
    const Case cases[] = {
        {"rfc2217://127.0.0.1", "HOST:PORT"},
        {"socket://127.0.0.1:99999", "1 to 65535"},
        {"/dev/no-such-port", "is not a port of this computer"},
    };
    Open({"/dev/ttyS0"});
    // Choosing /dev/ttyS0 first gives a known port that every rejected name must leave in place.
    ChoosePort("/dev/ttyS0");
    for (const Case &c : cases) {
        Messages.clear();
        TypePort(QString::fromLatin1(c.typed));
        ASSERT_EQ(Messages.size(), 1) << c.typed;
        EXPECT_TRUE(Messages.first().contains(QLatin1String(c.says))) << Messages.first().toStdString();
        // After a rejection, the selection, the field's text and the engine's port all still name
        // /dev/ttyS0.
        EXPECT_EQ(PortSel()->SelectedPort(), "/dev/ttyS0") << c.typed;
        EXPECT_EQ(PortSel()->lineEdit()->text(), "/dev/ttyS0") << c.typed;
        EXPECT_EQ(Engine()->PortName(), "/dev/ttyS0") << c.typed;
    }
    // A rejected name never reaches the settings file.
    EXPECT_FALSE(IniText().contains("NetPorts=")) << IniText().toStdString();
}

TEST_F(MainFormNetPortTest, TheLastFiveNetworkPortsAreRemembered)
{
    Open();
    // Six ports are typed, 4001 to 4006. With five kept, 4001 is the one dropped.
    for (int port = 4001; port <= 4006; ++port)
        TypePort(QStringLiteral("socket://10.1.1.1:%1").arg(port));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(" / ").toStdString();
    EXPECT_EQ(PortSel()->SelectedPort(), "socket://10.1.1.1:4006");
    EXPECT_EQ(Panel(1), "Port: 10.1.1.1:4006");
    // The second window reads the list back from the settings file. configHome is a fixture
    // member, so the file outlives the first window.
    window.reset();
    Open();
    const QStringList offered = PortSel()->PortNames();
    for (int port = 4002; port <= 4006; ++port)
        EXPECT_TRUE(offered.contains(QStringLiteral("socket://10.1.1.1:%1").arg(port))) << offered.join(' ').toStdString();
    EXPECT_FALSE(offered.contains("socket://10.1.1.1:4001")) << offered.join(' ').toStdString();
}

TEST_F(MainFormNetPortTest, ConnectsAndIdentifiesThroughADeviceServer)
{
    TSimOptions options;
    options.Pacing = false;
    options.BaudRate = 9600; // the window's settings ask for 9600 bit/s without a search
    TModuleSimulator module(options);
    Ser2NetServer server;
    // The device server is given what the simulator's Start returns, so the window reaches the
    // module only across the network.
    ASSERT_TRUE(server.Start(module.Start())) << server.Error().toStdString();
    Open();
    TypePort(server.Rfc2217Url());
    EXPECT_EQ(Panel(1), "Port: " + server.Rfc2217Url().mid(10));
    Keys("Ctrl+A");
    ASSERT_EQ(Panel(0), "port open") << Notice().toStdString();
    Keys("Ctrl+I");
    EXPECT_TRUE(Engine()->CmdListValid()) << Notice().toStdString() << " / " << Messages.join(" / ").toStdString()
                                          << " / " << module.Log().Entries().join(" / ").toStdString();
    EXPECT_GT(RowOf("RA_UP"), -1);
    Keys("Ctrl+A"); // disconnect
    // The module is stopped only after the window has closed its port.
    module.Stop();
}

TEST_F(MainFormNetPortTest, ARefusedConnectionIsNamed)
{
    Open();
    // Nothing is expected to listen on port 1 of this computer, so the connection is refused.
    TypePort("rfc2217://127.0.0.1:1");
    Keys("Ctrl+A");
    EXPECT_NE(Panel(0), "port open");
    EXPECT_TRUE(Notice().contains("refused the connection")) << Notice().toStdString();
}

TEST_F(MainFormNetPortTest, FirmwareOverARawLinkIsRefusedBeforeTheModuleHearsOfIt)
{
    TSimOptions options;
    options.Pacing = false;
    TModuleSimulator module(options);
    Ser2NetServer server;
    // Over a raw link the line speed is set on the device server, here 9600, not by the window.
    ASSERT_TRUE(server.Start(module.Start(), 9600)) << server.Error().toStdString();
    Open();
    TypePort(server.RawUrl());
    Keys("Ctrl+A");
    ASSERT_EQ(Panel(0), "port open") << Notice().toStdString();
    Keys("Ctrl+I");
    ASSERT_TRUE(Engine()->CmdListValid());
    Messages.clear();
    Action("MMIFirmwareUpdate")->trigger();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().contains("fixed on the device server")) << Messages.first().toStdString();
    // Both checks on the module show that the refusal came before any command reached it.
    EXPECT_FALSE(module.InBootloader());
    EXPECT_FALSE(module.Log().Commands().contains("BOOTLOADER"));
    Keys("Ctrl+A");
    module.Stop();
}
