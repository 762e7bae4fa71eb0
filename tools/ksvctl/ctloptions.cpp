/*
 * Parses the ksvctl command line into TCtlOptions in two stages. Parse walks the arguments:
 * options starting with "--" (plus "-h") go through ParseOption, the first other word becomes the
 * command, and the rest become its arguments. CheckCombination then tests the result against the
 * command table. The checks are: command-specific options, argument counts, whether a port is
 * needed, and the --hdx/--fast/--rate rules. Each failure leaves one sentence in error and returns
 * false.
 */
#include "ctloptions.h"

#include "netportname.h"

#include <QMap>

namespace {

// The shape of one command: the range of its argument count and the command-specific options it
// accepts. The link options are accepted by every command.
struct TCommandShape {
    int MinArgs;
    int MaxArgs;          // -1: any number
    QStringList Options;  // command options allowed besides the link options
};

// A function-local static, so the table is built on first use and shared by Parse and
// CheckCombination.
const QMap<QString, TCommandShape> &Commands()
{
    static const QMap<QString, TCommandShape> commands{
        {"identify", {0, 0, {"--json"}}},
        {"list", {0, 0, {"--json"}}},
        {"get", {1, 1, {"--json"}}},
        {"set", {1, -1, {}}},
        {"save", {0, 0, {}}},
        {"loadback", {0, 0, {}}},
        {"default", {0, 0, {}}},
        {"backup", {1, 1, {"--force"}}},
        {"restore", {1, 1, {"--ignore-id", "--module"}}},
        {"offline", {1, 1, {"--module"}}},
        {"diff", {1, 2, {"--module", "--json"}}},
        {"password", {1, -1, {}}},
        {"monitor", {0, 0, {"--passes", "--interval", "--json"}}},
        {"remote", {1, 3, {}}},
        {"firmware", {1, 1, {}}},
        {"report", {1, 1, {"--reference", "--title", "--customer", "--site", "--engineer", "--live"}}},
    };
    return commands;
}

// Accepts only an integer that FindModBaudrate knows, such as 19200, and stores the matching rate
// enum. Text like "fast" fails at toInt.
bool ParseRate(const QString &text, TModBaudrate &rate)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && FindModBaudrate(value, rate);
}

// Takes the argument after the option and moves i onto it, so the caller's loop continues after
// the value. At the end of the list there is no value and error names the option.
bool TakeValue(const QStringList &arguments, int &i, QString &value, QString &error)
{
    if (i + 1 >= arguments.size()) {
        error = arguments[i] + " needs a value";
        return false;
    }
    // The value is taken as it is, even if it looks like an option, so "--title --json" sets the
    // title to "--json".
    value = arguments[++i];
    return true;
}

// Reads a whole number not below minimum. For example, "--passes 0" with minimum 1 fails with
// "--passes takes a whole number from 1, not 0".
bool TakeCount(const QStringList &arguments, int &i, int minimum, int &count, QString &error)
{
    const QString option = arguments[i];
    QString value;
    if (!TakeValue(arguments, i, value, error))
        return false;
    bool ok = false;
    count = value.toInt(&ok);
    if (!ok || count < minimum) {
        error = QStringLiteral("%1 takes a whole number from %2, not %3").arg(option).arg(minimum).arg(value);
        return false;
    }
    return true;
}

// Sets one option field. Options with a value consume the next argument through TakeValue. An
// unknown option fails.
bool ParseOption(const QStringList &arguments, int &i, TCtlOptions &o, QStringList &seen,
                 QString &error)
{
    const QString option = arguments[i];
    // Every option is recorded, even one that fails later; CheckCombination uses this list to
    // reject options the command does not take.
    seen << option;
    QString value;
    if (option == "--help" || option == "-h") {
        o.Help = true;
    } else if (option == "--version") {
        o.Version = true;
    } else if (option == "--hdx") {
        o.HalfDuplex = true;
    } else if (option == "--force") {
        o.Force = true;
    } else if (option == "--ignore-id") {
        o.IgnoreId = true;
    } else if (option == "--json") {
        o.Json = true;
    } else if (option == "--live") {
        o.Live = true;
    } else if (option == "--reference") {
        if (!TakeValue(arguments, i, o.Reference, error))
            return false;
    } else if (option == "--title") {
        if (!TakeValue(arguments, i, o.Title, error))
            return false;
    } else if (option == "--customer") {
        if (!TakeValue(arguments, i, o.Customer, error))
            return false;
    } else if (option == "--site") {
        if (!TakeValue(arguments, i, o.Site, error))
            return false;
    } else if (option == "--engineer") {
        if (!TakeValue(arguments, i, o.Engineer, error))
            return false;
    } else if (option == "--trace") {
        if (!TakeValue(arguments, i, o.TraceFile, error))
            return false;
    } else if (option == "--port") {
        if (!TakeValue(arguments, i, o.Port, error))
            return false;
        // The port text is validated when parsed, so a malformed address fails here with
        // TNetPortName's own sentence.
        if (const TNetPortName name = TNetPortName::Parse(o.Port); !name.Valid()) {
            error = name.Error();
            return false;
        }
    } else if (option == "--rate") {
        if (!TakeValue(arguments, i, value, error))
            return false;
        // "auto" turns on rate detection; any other value turns it off and must be a known rate.
        o.AutoRate = value == "auto";
        if (!o.AutoRate && !ParseRate(value, o.Rate)) {
            error = "--rate takes auto, 9600, 19200, 38400, 57600 or 115200, not " + value;
            return false;
        }
    } else if (option == "--fast") {
        if (!TakeValue(arguments, i, value, error))
            return false;
        o.Fast = true;
        if (!ParseRate(value, o.FastRate)) {
            error = "--fast takes 9600, 19200, 38400, 57600 or 115200, not " + value;
            return false;
        }
    } else if (option == "--module") {
        if (!TakeValue(arguments, i, value, error))
            return false;
        bool ok = false;
        // Module numbers are 1-based, so 0 or text fails here; Module stays 0 when the option is
        // not given.
        o.Module = value.toInt(&ok);
        if (!ok || o.Module < 1) {
            error = "--module takes a module number from 1, not " + value;
            return false;
        }
    } else if (option == "--passes") {
        if (!TakeCount(arguments, i, 1, o.Passes, error))
            return false;
    } else if (option == "--interval") {
        if (!TakeCount(arguments, i, 1, o.IntervalMs, error))
            return false;
    } else {
        error = "unknown option " + option;
        return false;
    }
    return true;
}

// Runs after the command name is known to be in the table.
bool CheckCombination(const TCtlOptions &o, const QStringList &seen, QString &error)
{
    // Safe because Parse has already rejected unknown commands; value() would otherwise return an
    // empty shape.
    const TCommandShape shape = Commands().value(o.Command);
    static const QStringList commandOptions{"--force",    "--ignore-id", "--module",   "--passes",
                                            "--interval", "--json",      "--reference", "--title",
                                            "--customer", "--site",      "--engineer",  "--live"};
    // Only command-specific options are checked against the shape; link options such as --port or
    // --trace pass for every command. "list --force" fails with "--force does not apply to list".
    for (const QString &option : seen)
        if (commandOptions.contains(option) && !shape.Options.contains(option)) {
            error = option + " does not apply to " + o.Command;
            return false;
        }
    // A negative MaxArgs means no upper bound. For example, diff takes 1 or 2 arguments, and set
    // takes 1 or more.
    if (o.Args.size() < shape.MinArgs || (shape.MaxArgs >= 0 && o.Args.size() > shape.MaxArgs)) {
        error = "wrong number of arguments for " + o.Command;
        return false;
    }
    // NeedsPort is false for offline and for a two-file diff; every other command needs --port.
    if (o.NeedsPort() && o.Port.isEmpty()) {
        error = o.Command + " needs --port PATH";
        return false;
    }
    // Half duplex always runs at 19200 bit/s and never detects or switches the rate.
    if (o.HalfDuplex && (o.Fast || (!o.AutoRate && o.Rate != mb19200))) {
        error = "--hdx runs at 19200 bit/s; it does not go with --fast or another --rate";
        return false;
    }
    // The switch to FastRate happens only after detection, so an explicit --rate together with
    // --fast is rejected.
    if (o.Fast && !o.AutoRate) {
        error = "--fast needs --rate auto (the rate switch follows the detection)";
        return false;
    }
    return true;
}

} // namespace

// Options may come before or after the command. "--" ends option parsing, so any later word, even
// "--json", is an argument.
bool TCtlOptions::Parse(const QStringList &arguments, TCtlOptions &options, QString &error)
{
    // Resets to defaults first, so nothing from an earlier parse is kept.
    options = TCtlOptions();
    QStringList seen;
    bool optionsEnd = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Values may be negative numbers ("set CC -3 500 -200"): only "--" starts an option.
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (argument.startsWith("--") || argument == "-h")) {
            if (!ParseOption(arguments, i, options, seen, error))
                return false;
        } else if (options.Command.isEmpty()) {
            options.Command = argument;
        } else {
            options.Args << argument;
        }
    }
    // --help and --version succeed without a command, and skip the combination checks.
    if (options.Help || options.Version)
        return true;
    if (options.Command.isEmpty()) {
        error = "no command given";
        return false;
    }
    if (!Commands().contains(options.Command)) {
        error = "unknown command " + options.Command;
        return false;
    }
    // Argument and option checks need the command, so they run only after the command is known to
    // be valid.
    return CheckCombination(options, seen, error);
}

// The usage text printed for --help and after usage errors. Its exit codes match the ec constants
// that TKsvCtl returns.
QString TCtlOptions::Usage()
{
    return QStringLiteral(
        "usage: ksvctl [--help | --version]\n"
        "       ksvctl [--port PATH] [--rate auto|9600|19200|38400|57600|115200] [--fast RATE] [--hdx]\n"
        "              [--trace FILE] [--json] COMMAND [ARGS]\n"
        "  --port PATH   a serial device (/dev/ttyUSB0), or a serial device server on the network:\n"
        "                rfc2217://HOST:PORT (rate changes reach the line) or socket://HOST:PORT\n"
        "                (raw bytes at the rate set on the server)\n"
        "  --trace FILE appends every exchange with the module to FILE (for the module's maker)\n"
        "  --json       identify, list, get, diff and monitor print JSON (monitor: one object per line\n"
        "               and pass); errors go to standard error as {\"error\": \"...\"}\n"
        "commands:\n"
        "  identify                      identify the module and print a summary\n"
        "  list                          the parameters the parameter table shows: name, value, help\n"
        "  get NAME                      print one value (a curve as 21 lines NAME:i X Y)\n"
        "  set NAME VALUE...             write one value and print what the module holds\n"
        "  save | loadback | default     store, reload or reset the module's parameter set\n"
        "  backup FILE [--force]         save the parameters to FILE.ksv or FILE.par\n"
        "  restore FILE [--ignore-id] [--module N]\n"
        "                                write the parameters of FILE.ksv or FILE.par into the module\n"
        "  offline FILE.ksv [--module N] show a module stored in a file, without a port\n"
        "  diff A [B] [--module N]       compare the module with the file A, or the file A with the file B\n"
        "                                (no port needed); one line NAME<TAB>A<TAB>B per difference, a\n"
        "                                curve one line NAME:i per point; exit 0 equal, 1 different,\n"
        "                                4 the module could not be read\n"
        "  password TEXT                 log in with the module's password\n"
        "  monitor [--passes N] [--interval MS]\n"
        "                                poll the process values, the status and the inputs N times\n"
        "                                (default 10) and print one line per pass\n"
        "  remote on|off                 switch the module's remote control\n"
        "  remote set PIN VALUE          drive remote analogue input PIN (1-5)\n"
        "  remote inputs BYTE            drive the remote digital inputs (bit i = input i)\n"
        "  firmware FILE.s19             replace the module's firmware through its boot loader\n"
        "  report OUT.pdf [--reference FILE] [--title T] [--customer C] [--site S] [--engineer E] [--live]\n"
        "                                write the commissioning report of the module as a PDF file\n"
        "                                (--live: with one pass of live values); no file on failure\n"
        "exit status: 0 done, 1 module operation failed, 2 usage error, 3 file or compatibility problem\n");
}
