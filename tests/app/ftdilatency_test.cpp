/*
 * Checks CheckFtdiLatency against a fake sysfs root, one table case per run. A warning appears
 * only when the port is the ttyUSB0 adapter whose latency_timer reads a number above 2. It is a
 * single information message with only an OK button and a fixed text that names the port.
 */
#include "ftdilatency.h"

#include "advmessagedlg.h"
#include "tempconfighome.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The adapter's latency as its driver publishes it: a fake sysfs tree with one adapter, ttyUSB0.
TEST(FtdiLatencyTest, WarnsOnlyAboutTheAdapterBehindThePortAboveTwoMs)
{
    struct TCase {
        const char *Latency; // content of latency_timer; nullptr: no such file
        const char *Port;
        bool Warned;
    };
    // A value reads the same with or without a trailing newline; a value of 2 or less, "garbage",
    // a missing file or another port give no message.
    const TCase cases[] = {
        {"16\n", "/dev/ttyUSB0", true},
        {"3", "/dev/ttyUSB0", true},
        {"2\n", "/dev/ttyUSB0", false},
        {"1\n", "/dev/ttyUSB0", false},
        {"16\n", "/dev/ttyUSB1", false}, // another adapter's port
        {"16\n", "/dev/ttyS0", false},
        {nullptr, "/dev/ttyUSB0", false}, // no FTDI adapter at all
        {"garbage", "/dev/ttyUSB0", false},
    };
    for (const TCase &c : cases) {
        QTemporaryDir sysfs;
        ASSERT_TRUE(sysfs.isValid());
        if (c.Latency)
            TTempConfigHome::WriteFile(sysfs.path() + "/bus/usb-serial/devices/ttyUSB0/latency_timer", c.Latency);
        QStringList shown;
        // The answerer stands in for the message dialog and records every text; it is removed
        // after each case so no later call reaches it.
        SetAdvMessageAnswerer([&](const QString &msg, TMsgDlgType kind, TMsgDlgButtons buttons) {
            shown << msg;
            EXPECT_EQ(kind, mkInformation);
            EXPECT_EQ(buttons, TMsgDlgButtons(mbOK));
            return int(mrOk);
        });
        CheckFtdiLatency(c.Port, sysfs.path());
        SetAdvMessageAnswerer({});
        const QStringList expected =
            c.Warned ? QStringList{QStringLiteral("Please change the \"Latency Timer\" to 2 ms (for ") + c.Port +
                                   ": echo 1 | sudo tee /sys/bus/usb-serial/devices/ttyUSB0/latency_timer) for "
                                   "correct MONITOR/OSCILLOSCOPE function!"}
                     : QStringList{};
        EXPECT_EQ(shown, expected) << (c.Latency ? c.Latency : "none") << " " << c.Port;
    }
}

} // namespace
