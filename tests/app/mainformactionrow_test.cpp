// Action rows of the parameter table (commands without a value): run on the module after a
// confirmation, and shown as done or refused.
#include "mainformfixture.h"

#include <QFile>

namespace {

// Fixture for the action-row tests; each helper below runs inside a test body, so its ASSERTs end
// only that helper, and callers wrap them in ASSERT_NO_FATAL_FAILURE.
class ActionRowTest : public MainFormFixture {
protected:
    // A module with one value, two action rows and a process value; it refuses HRS_CLR.
    void ConnectActionModule()
    {
        const QString rdd = FilePath("ACT1.rdd");
        // The rdd rows are backslash-separated fields ending in CRLF; the names and help texts
        // given here are what the confirmation question quotes later.
        TTempConfigHome::WriteFile(rdd, "3\\2\\P1\\\\Gain\\1\\0\\1000\\65468\r\n"
                                        "3\\5\\ERRCLR\\\\Clear the error memory\\1\\0\\0\\65468\r\n"
                                        "3\\5\\HRS_CLR\\\\Reset the operating hours\\1\\0\\0\\65468\r\n"
                                        "2\\0\\PV\\bar\\Pressure\\1\\0\\10\\65468\r\n");
        const QString values = FilePath("act1.txt");
        TTempConfigHome::WriteFile(values, "P1 250\nPV 12\n");
        TSimOptions options;
        options.Pacing = false;
        options.RddFile = rdd;
        options.ValuesFile = values;
        options.IdText = "ACT1 V1 SIM 1";
        // Refusing HRS_CLR is what makes the fourth test case end in the "refused" message instead
        // of the "has run" one.
        options.Refuse = {"HRS_CLR"};
        // The simulated port is stopped before its options change, and ConnectAndIdentify then
        // connects and identifies against the module described above.
        window->SimulatedPort().Stop();
        window->SimulatedPort().SetOptions(options);
        ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    }

    // The row made current by a click, then a double-click on it or Enter.
    void Activate(const QString &name, bool byEnter)
    {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        // Aims at the centre of the row's name cell as it is currently laid out in the viewport,
        // so the click hits the row wherever the grid is scrolled.
        const QPoint pos = Grid()->visualItemRect(Grid()->item(row, 0)).center();
        // The single click first makes the row current, so that Enter in the next step acts on
        // this row and not on whatever was current before.
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, pos);
        if (byEnter)
            QTest::keyClick(Grid(), Qt::Key_Return);
        else
            QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, pos);
    }

    // True if any logged command line, with surrounding whitespace such as a trailing carriage
    // return trimmed, is exactly the bare name; a line carrying an argument after the name would
    // not count.
    bool ModuleReceived(const QString &name) const
    {
        for (const QString &line : Module()->Log().Commands())
            if (line.trimmed() == name)
                return true;
        return false;
    }
};

TEST_F(ActionRowTest, RunsAfterAYesAndShowsWhatTheModuleSaid)
{
    // One activation: Answer is the reply queued for the confirmation, Sent says whether the
    // module must have received the command, and Shown is null when no message should follow the
    // question.
    struct Case {
        const char *Name;
        bool ByEnter;
        int Answer;
        bool Sent;
        const char *Shown; // after the question
    };
    // The third case answers No, so only the question appears and the module must receive nothing.
    const Case cases[] = {
        {"ERRCLR", false, mrYes, true, "The module has run the command ERRCLR."},
        {"ERRCLR", true, mrYes, true, "The module has run the command ERRCLR."},
        {"ERRCLR", true, mrNo, false, nullptr},
        {"HRS_CLR", false, mrYes, true, "The module refused the command HRS_CLR."},
    };
    Open();
    ASSERT_NO_FATAL_FAILURE(ConnectActionModule());
    const QMap<QString, QString> helps = {{"ERRCLR", "Clear the error memory"},
                                          {"HRS_CLR", "Reset the operating hours"}};
    // Log, messages and kinds are cleared per case, so each check sees only what this activation
    // produced.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.ByEnter ? " Enter " : " double-click ") + std::to_string(c.Answer));
        Module()->Log().Clear();
        Messages.clear();
        Kinds.clear();
        // The answer is queued before the activation because the confirmation is asked during it.
        MessageAnswers.push_back(c.Answer);
        ASSERT_NO_FATAL_FAILURE(Activate(c.Name, c.ByEnter));
        // The question quotes the name and its help text from the rdd, e.g. "Run the command
        // ERRCLR (Clear the error memory) on the module?".
        QStringList expected{QStringLiteral("Run the command %1 (%2) on the module?").arg(c.Name, helps[c.Name])};
        if (c.Shown)
            expected << c.Shown;
        EXPECT_EQ(Messages, expected);
        EXPECT_EQ(Kinds.value(0), mkConfirmation);
        if (c.Shown) {
            // The kind of the second message is chosen by its text: a refusal must be an error, a
            // completed command an information.
            EXPECT_EQ(Kinds.value(1), QString(c.Shown).contains("refused") ? mkError : mkInformation);
        }
        // On failure, prints every command the module logged, joined by " / ".
        EXPECT_EQ(ModuleReceived(c.Name), c.Sent) << Module()->Log().Commands().join(" / ").toStdString();
    }
}

} // namespace
