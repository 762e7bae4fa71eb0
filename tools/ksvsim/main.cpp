/*
 * Runs the simulated module as a standalone process. It parses the command line into TSimOptions,
 * starts the simulator, and prints the slave device path on standard output so a calling script
 * can open it. It then blocks until SIGINT or SIGTERM arrives and stops the simulator. Option
 * errors and start failures arrive as std::exception, are printed to standard error, and end the
 * process with status 1.
 */
#include "modulesimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace {

// Options that take a value carry a default in the table, so an unset option still yields text to
// convert. The "no-..." flags are stored negated. A value that does not parse as a number becomes
// 0.
TSimOptions ParseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Simulated KSV500 module on a pseudo-terminal.");
    parser.addHelpOption();
    const QList<QCommandLineOption> options{
        {"baud", "Rate after power-on (default 9600).", "rate", "9600"},
        {"hdx", "Half duplex at 19200 bit/s."},
        {"no-pacing", "Send without wire-time pacing."},
        {"strict-line", "Bytes written before a speed change that arrive after it are noise."},
        {"prompt", "Prompt text (default CMD>).", "text", "CMD>"},
        {"br-max", "Refuse BR rates above this.", "rate", "115200"},
        {"password", "Password of the PASSWORD command.", "text", TSimOptions().Password},
        {"no-readout", "ID text contains \"error\", READOUT is rejected."},
        {"no-remote", "No RC: remote control."},
        {"no-password", "No PASSWORD command."},
        {"no-bootloader", "No boot loader: BOOTLOADER is an unknown command."},
        {"id", "Identification text.", "text"},
        {"rdd", "Readout lines of the module to play.", "file"},
        {"values", "Values of that module (lines NAME VALUE...).", "file"},
        {"from", "Play the module stored in an offline file (.ksv).", "file"},
        {"module", "Which module of the --from file (from 1).", "n", "1"},
        {"link", "Also create a symbolic link to the slave device.", "path"},
        {"log", "Append received command lines and events to this file.", "file"},
        {"fail-after", "Stop answering after N command lines.", "n", "0"},
        {"hangup-after", "Close the line after N command lines.", "n", "0"},
        {"chatter-after", "Answer nothing and send a byte every 10 ms after N command lines.", "n", "0"},
        {"refuse", "Answer these memory commands with \"command error\" (save,loadback,default).", "words"},
        {"garble", "Fraction of output bytes replaced by garbage.", "fraction", "0"},
        {"seed", "Random seed.", "n", "1"},
        {"flash-fails", "The boot loader programs nothing: every transfer reports a failure."},
        {"erase-ms", "Duration of the boot loader's erase.", "ms", "1500"},
        {"answer-delay", "Time the module takes before it answers a command.", "ms", "0"},
    };
    parser.addOptions(options);
    // QCommandLineParser::process handles --help and unknown options itself, printing a message
    // and exiting the process.
    parser.process(app);

    TSimOptions o;
    o.BaudRate = parser.value("baud").toInt();
    o.HalfDuplex = parser.isSet("hdx");
    o.Pacing = !parser.isSet("no-pacing");
    o.StrictLine = parser.isSet("strict-line");
    o.Prompt = parser.value("prompt");
    o.BrMax = parser.value("br-max").toInt();
    o.Password = parser.value("password");
    o.Readout = !parser.isSet("no-readout");
    o.Remote = !parser.isSet("no-remote");
    o.PasswordCmd = !parser.isSet("no-password");
    o.Bootloader = !parser.isSet("no-bootloader");
    o.IdText = parser.value("id");
    o.RddFile = parser.value("rdd");
    o.ValuesFile = parser.value("values");
    o.FromFile = parser.value("from");
    o.FromModule = parser.value("module").toInt();
    o.LinkPath = parser.value("link");
    o.LogFile = parser.value("log");
    o.FailAfter = parser.value("fail-after").toInt();
    o.HangupAfter = parser.value("hangup-after").toInt();
    o.ChatterAfter = parser.value("chatter-after").toInt();
    o.Garble = parser.value("garble").toDouble();
    // Upper-cased before the check, with empty parts dropped, so "save,,Default" becomes SAVE and
    // DEFAULT.
    o.Refuse = parser.value("refuse").toUpper().split(',', Qt::SkipEmptyParts);
    for (const QString &word : o.Refuse)
        if (word != "SAVE" && word != "LOADBACK" && word != "DEFAULT")
            throw std::runtime_error("--refuse takes save, loadback and default");
    o.Seed = parser.value("seed").toUInt();
    o.EraseMs = parser.value("erase-ms").toInt();
    o.AnswerDelayMs = parser.value("answer-delay").toInt();
    o.FlashFails = parser.isSet("flash-fails");
    // Checked after every option is read. --hdx later forces 19200 in TModuleSimulator, but --baud
    // must still be one of these rates.
    if (!QList<int>{9600, 19200, 38400, 57600, 115200}.contains(o.BaudRate))
        throw std::runtime_error("--baud must be 9600, 19200, 38400, 57600 or 115200");
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("ksvsim");
    // Block the stop signals in every thread; the main thread waits for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before Start creates the worker thread, which inherits it. Both signals
    // therefore stay pending for sigwait instead of ending the process or landing on the worker.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        TModuleSimulator simulator(ParseOptions(app));
        const QString path = simulator.Start();
        // Flushed at once because a script reading through a pipe would otherwise not see the path
        // until the buffer filled or the process ended.
        std::printf("%s\n", path.toLocal8Bit().constData());
        std::fflush(stdout);
        int received = 0;
        // Blocks until one of the two signals arrives; which one is ignored.
        sigwait(&stopSignals, &received);
        // Joins the worker and removes any link before the process exits.
        simulator.Stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "ksvsim: %s\n", error.what());
        return 1;
    }
    return 0;
}
