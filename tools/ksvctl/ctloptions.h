#pragma once

#include "ksvcommtypes.h"

#include <QString>
#include <QStringList>

// The command line of ksvctl:
//   ksvctl [--port PATH] [--rate auto|RATE] [--fast RATE] [--hdx] [--trace FILE] COMMAND [ARGS] [--force]
//          [--ignore-id] [--module N] [--passes N] [--interval MS] [--json]
//          [--reference FILE] [--title T] [--customer C] [--site S] [--engineer E] [--live]
struct TCtlOptions {
    QString Port;
    bool AutoRate = true;             // --rate auto: find the module's rate
    TModBaudrate Rate = mb9600;       // --rate N
    bool Fast = false;                // --fast N: move the module to FastRate after detection
    TModBaudrate FastRate = mb57600;
    bool HalfDuplex = false;
    bool Force = false;               // backup: replace an existing entry or file
    bool IgnoreId = false;            // restore: accept a .par of another module type
    int Module = 0;                   // --module N, 1-based; 0 = not given (restore, offline, diff)
    int Passes = 10;                  // monitor: --passes N
    int IntervalMs = 0;               // monitor: --interval MS; 0 = the engine's own interval
    bool Help = false;
    bool Version = false;
    QString TraceFile;                // --trace FILE: append every exchange with the module
    bool Json = false;                // --json: JSON documents instead of text (identify, list, get, diff, monitor)
    // report OUT.pdf: --reference FILE --title T --customer C --site S --engineer E --live
    QString Reference;
    QString Title;
    QString Customer;
    QString Site;
    QString Engineer;
    bool Live = false;
    QString Command;
    QStringList Args;

    // False with a sentence in error when the command line does not fit the interface.
    static bool Parse(const QStringList &arguments, TCtlOptions &options, QString &error);
    static QString Usage();

    bool NeedsPort() const
    {
        return Command != QLatin1String("offline") && !(Command == QLatin1String("diff") && Args.size() == 2);
    }
};
