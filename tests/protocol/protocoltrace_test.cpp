// The protocol trace: its escaping, and what an engine writes into it against the simulated module.
#include "ksvmodcommprot.h"
#include "modulesimulator.h"
#include "protocoltrace.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

TEST(ProtocolTrace, PrintableBytesAsTheyAreOthersEscaped)
{
    const struct {
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {"ID\r", "ID\\r"},
        {"a\r\nCMD>", "a\\r\\nCMD>"},
        {"tab\there", "tab\\there"},
        {"back\\slash", "back\\\\slash"},
        {QByteArray("\x00\x7f\x80\xff", 4), "\\x00\\x7f\\x80\\xff"},
        {"\"quoted\"", "\"quoted\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TProtocolTrace::Escape(c.Bytes), c.Text) << c.Bytes.toHex().toStdString();
}

TEST(ProtocolTrace, FileOfAConnectionHoldsEveryExchangeAndLineChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("trace.txt");
    {
        // The file already holds a line before the trace starts, so the first line of the result
        // shows that StartTrace appends rather than truncates.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier session\n");
    }
    TSimOptions options;
    options.Pacing = false;
    // The engine first tries 9600 while the simulator runs at 19200, so the trace records an open,
    // a failed ID exchange and a close at the wrong rate before the open at 19200.
    options.BaudRate = 19200;
    TModuleSimulator sim(options);
    TKSVModCommProt engine;
    engine.SetPortName(sim.Start());
    QString error;
    ASSERT_TRUE(engine.StartTrace(path, error)) << error.toStdString();
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect());
    QString answer;
    ASSERT_TRUE(engine.SendCmd("ACODE\r", "ACODE", 200, answer));
    // An echo the module never sends, waited for 50 ms, produces the failed ACODE line.
    EXPECT_FALSE(engine.SendCmd("ACODE\r", "NOT THE ECHO", 50, answer));
    engine.Disconnect();
    sim.Stop();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "earlier session") << "the trace is appended";
    // Every line begins with a timestamp of the form year-month-dayThh:mm:ss.mmm and a space.
    const QString time = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} )";
    const QString port = QRegularExpression::escape(engine.PortName());
    // has() anchors the pattern between that timestamp and the end of a line and is true when any
    // line matches, so the order of lines is not checked.
    auto has = [&](const QString &pattern) {
        const QRegularExpression re("^" + time + pattern + "$");
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return re.match(l).hasMatch(); });
    };
    EXPECT_TRUE(has("open " + port + " at 9600"));
    EXPECT_TRUE(has("close " + port));
    EXPECT_TRUE(has("open " + port + " at 19200"));
    // An exchange line gives the rate, FDX, the sent and received bytes in escaped form, ok or
    // failed, and the duration in ms with one decimal.
    EXPECT_TRUE(has(R"(9600 FDX sent "ID\\r" received "[^"]*" failed \d+\.\d ms)")) << "the search at a wrong rate";
    EXPECT_TRUE(has(R"(19200 FDX sent "ID\\r" received "ID\\r\\n.*CMD>" ok \d+\.\d ms)"));
    EXPECT_TRUE(has(R"(19200 FDX sent "ACODE\\r" received "ACODE \d+\\r\\nCMD>" ok \d+\.\d ms)"));
    EXPECT_TRUE(has(R"(19200 FDX sent "ACODE\\r" received "ACODE.*" failed \d+\.\d ms)"));
}

TEST(ProtocolTrace, UnwritableFileIsRefusedWithTheReason)
{
    TKSVModCommProt engine;
    QString error;
    // The folder does not exist, so StartTrace returns false and fills the error text.
    EXPECT_FALSE(engine.StartTrace("/nonexistent-folder/trace.txt", error));
    EXPECT_FALSE(error.isEmpty());
}
