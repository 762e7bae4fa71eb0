// ksvctl --json: every document parses, carries the documented keys with numbers as numbers,
// and errors come as {"error": ...} on standard error with the exit codes of the text mode.
#include "ctlfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Parses a whole output text as one JSON object. A parse error or a non-object only marks the test
// failed, and the empty object returned then fails the caller's own checks.
QJsonObject Parsed(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    EXPECT_TRUE(document.isObject()) << text.toStdString();
    return document.object();
}

// Returns the first element whose "name" matches, or an empty object if none does. Differences and
// monitor values carry "name" too, so it serves those lists as well.
QJsonObject ParameterNamed(const QJsonArray &parameters, const QString &name)
{
    for (const QJsonValue &p : parameters)
        if (p.toObject().value("name").toString() == name)
            return p.toObject();
    return {};
}

class CtlJsonTest : public CtlTest {};

TEST_F(CtlJsonTest, IdentifyGivesTheModuleAndItsCounts)
{
    const TRun run = Ctl({"--json", "identify"});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    // The document is one line: it is printed compact, not indented.
    EXPECT_EQ(run.OutLines().size(), 1);
    const QJsonObject o = Parsed(run.Out);
    const QJsonObject module = o.value("module").toObject();
    // The id text is split into type, firmware and serial. The serial drops its SN prefix, so
    // SN012345 becomes 012345.
    EXPECT_EQ(module.value("id").toString(), "DEMO500 V1.20 ZOLT 2024-05-17 SN012345");
    EXPECT_EQ(module.value("type").toString(), "DEMO500");
    EXPECT_EQ(module.value("firmware").toString(), "V1.20");
    EXPECT_EQ(module.value("serial").toString(), "012345");
    EXPECT_EQ(module.value("rate").toInt(), 9600);
    // Only checks that the key is a JSON number; its value depends on the module.
    EXPECT_TRUE(module.value("accessCode").isDouble());
    EXPECT_EQ(o.value("processValues").toInt(), 8);
    EXPECT_EQ(o.value("statusBits").toInt(), 8); // the two inactive ones are dropped
    EXPECT_EQ(o.value("remoteInputs").toInt(), 5);
    EXPECT_TRUE(o.value("remoteControl").toBool());
    EXPECT_GT(o.value("parameters").toInt(), 20);
}

TEST_F(CtlJsonTest, ListAndGetGiveEachKindItsValueShape)
{
    const TRun list = Ctl({"--json", "list"});
    ASSERT_EQ(list.Code, 0) << list.Err.toStdString();
    const QJsonArray parameters = Parsed(list.Out).value("parameters").toArray();
    // What the text list shows, row for row.
    const TRun text = Ctl({"list"});
    // There is one JSON entry per text row, so neither format shows parameters the other hides.
    ASSERT_EQ(parameters.size(), text.OutLines().size());

    const QJsonObject ramp = ParameterNamed(parameters, "RA_UP");
    EXPECT_EQ(ramp.value("kind").toString(), "number");
    // isDouble is true for any JSON number, so this catches a value written as a string.
    EXPECT_TRUE(ramp.value("value").isDouble());
    EXPECT_EQ(ramp.value("value").toInt(), 1000);
    EXPECT_EQ(ramp.value("min").toInt(), 1);
    EXPECT_EQ(ramp.value("max").toInt(), 120000);
    EXPECT_EQ(ramp.value("help").toString(), "Ramp time up in ms");
    EXPECT_TRUE(ramp.value("writable").toBool());

    const QJsonObject sens = ParameterNamed(parameters, "SENS");
    EXPECT_EQ(sens.value("kind").toString(), "text");
    EXPECT_EQ(sens.value("value").toString(), "ON");
    // A text parameter carries its allowed choices, in order.
    EXPECT_EQ(sens.value("choices").toArray(), (QJsonArray{"ON", "OFF", "AUTO"}));

    const QJsonObject ain = ParameterNamed(parameters, "AIN_X");
    EXPECT_EQ(ain.value("kind").toString(), "analogInput");
    // The analog input is compared as a whole object, so a missing or extra key fails.
    EXPECT_EQ(ain.value("value").toObject(),
              (QJsonObject{{"a", 1000}, {"b", 1000}, {"c", 400}, {"input", "current"}}));

    const TRun get = Ctl({"--json", "get", "CC"});
    ASSERT_EQ(get.Code, 0) << get.Err.toStdString();
    const QJsonObject curve = Parsed(get.Out).value("parameter").toObject();
    EXPECT_EQ(curve.value("kind").toString(), "curve");
    const QJsonArray points = curve.value("value").toArray();
    ASSERT_EQ(points.size(), 21);
    // The point at position 7 is compared whole: its index, x and y.
    EXPECT_EQ(points[7].toObject(), (QJsonObject{{"index", -3}, {"x", -3000}, {"y", -900}}));
}

TEST_F(CtlJsonTest, DiffListsEachDifferenceWithBothSides)
{
    const QString file = File("master.ksv");
    // The backup is taken before the changes, so the file holds the old values.
    ASSERT_EQ(Ctl({"backup", file}).Code, 0);
    ASSERT_EQ(Ctl({"set", "RA_UP", "2222"}).Code, 0);
    ASSERT_EQ(Ctl({"set", "CC", "-3", "500", "-200"}).Code, 0);

    const TRun run = Ctl({"--json", "diff", file});
    EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
    // In JSON mode the summary sits inside the document, which leaves standard error empty.
    EXPECT_EQ(run.Err, "");
    const QJsonObject o = Parsed(run.Out);
    EXPECT_FALSE(o.value("equal").toBool());
    EXPECT_EQ(o.value("summary").toString(), "2 parameters differ");
    EXPECT_EQ(o.value("module").toObject().value("type").toString(), "DEMO500");
    const QJsonArray differences = o.value("differences").toArray();
    ASSERT_EQ(differences.size(), 2);
    const QJsonObject ramp = ParameterNamed(differences, "RA_UP");
    EXPECT_EQ(ramp.value("state").toString(), "different");
    // first is the module and second the file, both kept as JSON numbers.
    EXPECT_EQ(ramp.value("first").toInt(), 2222);
    EXPECT_EQ(ramp.value("second").toInt(), 1000);
    // A curve difference lists only the changed points, each with both sides' x and y.
    const QJsonArray points = ParameterNamed(differences, "CC").value("points").toArray();
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].toObject(), (QJsonObject{{"index", -3},
                                                 {"first", QJsonObject{{"x", 500}, {"y", -200}}},
                                                 {"second", QJsonObject{{"x", -3000}, {"y", -900}}}}));

    // The same file on both sides needs no module and exits 0.
    const TRun equal = Ctl({"--json", "diff", file, file});
    EXPECT_EQ(equal.Code, 0);
    EXPECT_TRUE(Parsed(equal.Out).value("equal").toBool());
}

TEST_F(CtlJsonTest, MonitorGivesOneObjectPerLineAndPass)
{
    // Monitor writes one JSON object per line, one per pass, rather than a single document.
    const TRun run = Ctl({"--json", "monitor", "--passes", "3", "--interval", "20"});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QStringList lines = run.OutLines();
    ASSERT_EQ(lines.size(), 3) << run.Out.toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject pass = Parsed(lines[i]);
        // Passes are numbered from 1.
        EXPECT_EQ(pass.value("pass").toInt(), i + 1);
        EXPECT_FALSE(pass.value("time").toString().isEmpty());
        const QJsonArray values = pass.value("values").toArray();
        // The demo module's eight process values, matching the processValues count from identify.
        ASSERT_EQ(values.size(), 8);
        const QJsonObject current = ParameterNamed(values, "IA");
        EXPECT_EQ(current.value("unit").toString(), "mA");
        EXPECT_TRUE(current.value("value").isDouble());
        EXPECT_TRUE(current.value("raw").isDouble());
        EXPECT_TRUE(pass.value("status").isDouble());
        EXPECT_TRUE(pass.value("inputs").isDouble());
    }
}

// One error case: a test name, the arguments, whether the fixture's port is added, and the exit
// code both modes must share.
struct TJsonErrorCase {
    const char *Name;
    QStringList Args;  // after --port (none: no port at all)
    bool WithPort;
    int Code;
};

// Gives gtest the case name to print, instead of the struct's bytes.
void PrintTo(const TJsonErrorCase &c, std::ostream *os)
{
    *os << c.Name;
}

class CtlJsonErrorTest : public CtlTest, public ::testing::WithParamInterface<TJsonErrorCase> {};

// The error object holds the sentence the text mode prints after "ksvctl: ".
TEST_P(CtlJsonErrorTest, ErrorIsOneObjectOnStandardErrorWithTheTextModesCode)
{
    const TJsonErrorCase &c = GetParam();
    // WithPort picks Ctl, which runs against the fixture's module; otherwise RunCtl runs with the
    // arguments alone.
    const auto run = [&](const QStringList &args) { return c.WithPort ? Ctl(args) : RunCtl(args); };
    const TRun text = run(c.Args);
    // --json goes first, so both runs get the same arguments after it.
    const TRun json = run(QStringList{"--json"} + c.Args);
    EXPECT_EQ(text.Code, c.Code) << text.Err.toStdString();
    EXPECT_EQ(json.Code, c.Code) << json.Err.toStdString();
    EXPECT_EQ(json.Out, "");
    // Standard error holds exactly one line: the error object and nothing else.
    ASSERT_EQ(json.ErrLines().size(), 1) << json.Err.toStdString();
    const QJsonObject error = Parsed(json.Err);
    // keys() must list "error" alone, so any extra key fails.
    EXPECT_EQ(error.keys(), QStringList{"error"});
    // The text mode's first error line, minus the prefix, must equal the JSON message.
    EXPECT_EQ("ksvctl: " + error.value("error").toString(), text.ErrLines().value(0));
}

// The last argument names each instance after its case, e.g.
// Errors/CtlJsonErrorTest.ErrorIsOneObjectOnStandardErrorWithTheTextModesCode/MissingFile.
INSTANTIATE_TEST_SUITE_P(
    Errors, CtlJsonErrorTest,
    ::testing::Values(TJsonErrorCase{"UnknownParameter", {"get", "NOPE"}, true, 1},
                      TJsonErrorCase{"MissingFile", {"diff", "/nonexistent/a.ksv", "/nonexistent/b.ksv"}, false, 3},
                      TJsonErrorCase{"UsageError", {"get"}, true, 2},
                      TJsonErrorCase{"NoPort", {"list"}, false, 2}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
