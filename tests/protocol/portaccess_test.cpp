#include "comport.h"
#include "portaccess.h"
#include "ptypeer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <grp.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

// A second program that locked the port keeps it: the message says the port is busy, and the
// port opens once the lock is gone.
TEST(PortAccess, PortLockedByAnotherProgramIsBusy)
{
    PtyPeer peer;
    const int other = ::open(peer.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    TComPort port;
    port.SetPort(peer.SlavePath());
    try {
        port.Open();
        FAIL() << "opened a locked port";
    } catch (const EComPort &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), TPortAccess::BusyText(peer.SlavePath()));
        EXPECT_TRUE(QString::fromStdString(e.what()).contains("is busy"));
    }
    EXPECT_FALSE(port.Connected());
    ::close(other);
    port.Open();
    EXPECT_TRUE(port.Connected());
}

TEST(PortAccess, OwnLockKeepsASecondOpenOut)
{
    PtyPeer peer;
    TComPort first;
    first.SetPort(peer.SlavePath());
    first.Open();
    TComPort second;
    second.SetPort(peer.SlavePath());
    EXPECT_THROW(second.Open(), EComPort);
    first.Close();
    second.Open();
    EXPECT_TRUE(second.Connected());
}

// A pseudo-terminal has no low-latency setting: the port works without it.
TEST(PortAccess, LowLatencyRefusedByAPseudoTerminalIsNoFailure)
{
    PtyPeer peer;
    TComPort port;
    port.SetPort(peer.SlavePath());
    port.Open();
    EXPECT_TRUE(port.Connected());
    EXPECT_FALSE(port.LowLatency());
}

// Permission refused: the message names the port, the group that owns the device, the user and
// the command to join. The device is a file the test gives to a group the user is not in.
TEST(PortAccess, PermissionMessageNamesTheGroupAndTheCommand)
{
    const group *other = ::getgrnam("nogroup");
    if (!other)
        GTEST_SKIP() << "no group 'nogroup' on this machine";
    QTemporaryDir dir;
    const QString device = dir.filePath("ttyUSB7");
    const int fd = ::open(device.toLocal8Bit().constData(), O_CREAT | O_WRONLY, 0660);
    ASSERT_GE(fd, 0);
    ::close(fd);
    if (::chown(device.toLocal8Bit().constData(), uid_t(-1), other->gr_gid) != 0)
        GTEST_SKIP() << "cannot give the file to the group";
    if (TPortAccess::UserListedIn("nogroup"))
        GTEST_SKIP() << "the user is in 'nogroup'";
    EXPECT_EQ(TPortAccess::GroupOf(device), "nogroup");
    const QString user = TPortAccess::UserName();
    EXPECT_EQ(TPortAccess::OpenFailureText(device, EACCES),
              "You may not open " + device + ": the port belongs to the group \"nogroup\" and your user " + user +
                  " is not in it. Join the group with \"sudo usermod -aG nogroup " + user +
                  "\", then log out and in again.");
}

TEST(PortAccess, OtherFailuresGiveTheSystemsReason)
{
    EXPECT_EQ(TPortAccess::OpenFailureText("/dev/ttyUSB9", ENOENT),
              "cannot open the port /dev/ttyUSB9: No such file or directory");
    EXPECT_EQ(TPortAccess::OpenFailureText("/dev/ttyUSB9", EBUSY), TPortAccess::BusyText("/dev/ttyUSB9"));
}
