/*
 * Starts a ser2net process on loopback for the serial device under test and waits until it is
 * ready. Start picks two free ports, writes a YAML configuration with an RFC 2217 accepter and a
 * raw TCP accepter into a temporary folder, and launches ser2net on it. It then polls the kernel's
 * TCP table until both ports listen. On failure, Error() holds the reason. The destructor stops
 * the process with a terminate, and Kill forces it.
 */
#include "ser2netserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port the kernel has free now (another process may take it before ser2net does; unlikely).
uint16_t FreePort()
{
    // Binding to port 0 on loopback makes the kernel assign a free port, which getsockname reads
    // back. Closing the socket releases the port for ser2net. The result is 0 if bind or
    // getsockname fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace

// Asks ser2net to stop with terminate and falls back to Kill if it has not exited within 3
// seconds.
Ser2NetServer::~Ser2NetServer()
{
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.terminate();
        if (!FProcess.waitForFinished(3000))
            Kill();
    }
}

QString Ser2NetServer::Executable()
{
    return QStandardPaths::findExecutable(QStringLiteral("ser2net"), {"/usr/sbin", "/usr/bin", "/sbin"});
}

bool Ser2NetServer::Start(const QString &Device, int RawRate)
{
    // An empty path means ser2net was found in neither the PATH nor the listed system folders.
    const QString program = Executable();
    if (program.isEmpty()) {
        FError = "ser2net is not installed (scripts/install-deps.sh installs it)";
        return false;
    }
    // Both ports are chosen afresh on each Start, so the URLs are valid only after Start has
    // returned true.
    FRfc2217Port = FreePort();
    FRawPort = FreePort();
    // "local": no modem lines to wait for on a pseudo-terminal.
    const QString config = QStringLiteral(
        "connection: &rfc2217\n"
        "    accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n"
        "    connector: serialdev,%3,9600n81,local\n"
        "    options:\n"
        "      chardelay: %5\n"
        "connection: &raw\n"
        "    accepter: tcp,127.0.0.1,%2\n"
        "    connector: serialdev,%3,%4n81,local\n")
        .arg(FRfc2217Port).arg(FRawPort).arg(Device).arg(RawRate).arg(FCharDelay ? "true" : "false");
    // QString::arg fills the lowest-numbered placeholder first, so the chain yields %1 RFC 2217
    // port, %2 raw port, %3 device (used twice), %4 RawRate and %5 the chardelay flag. The file
    // lives in FDir, which is removed with the object.
    QFile file(FDir.filePath("ser2net.yaml"));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        FError = "cannot write the ser2net configuration";
        return false;
    }
    file.close();
    // Merged channels put ser2net's error output into readAll, so the failure message below can
    // quote it.
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.start(program, {"-n", "-d", "-c", file.fileName(), "-P", FDir.filePath("ser2net.pid")});
    if (!FProcess.waitForStarted(5000)) {
        FError = "ser2net did not start: " + FProcess.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms for up to 10 seconds. It stops early if ser2net has exited, since then
    // neither port will ever listen.
    while (timer.elapsed() < 10000) {
        if (Listens(FRfc2217Port) && Listens(FRawPort))
            return true;
        if (FProcess.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    // Reached on timeout or exit; the process output usually says why ser2net rejected the
    // configuration.
    FError = "ser2net does not accept connections: " + QString::fromLocal8Bit(FProcess.readAll());
    return false;
}

// Whether a socket listens on the port, read from the kernel's table: a test connection
// would make ser2net open the device and hold it for a moment after the close.
bool Ser2NetServer::Listens(uint16_t Port)
{
    // Without /proc (a non-Linux system) every port reads as not listening, so Start times out.
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The kernel lists local addresses as hex IP, a colon and a 4-digit uppercase hex port: port
    // 8080 becomes ":1F90".
    const QByteArray local = QByteArray(":") + QByteArray::number(Port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        // simplified drops the leading spaces, so fields[1] is the local address and fields[3] the
        // state. The header line never matches because its second field is the text local_address.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // State 0A is the kernel's code for a listening socket; other states, such as an
        // established connection on the same port, are not counted.
        if (fields.size() > 3 && fields[1].endsWith(local) && fields[3] == "0A")
            return true;
    }
    return false;
}

// Sends SIGKILL, so ser2net gets no chance to close its connections, and waits up to 3 seconds for
// the process to be gone.
void Ser2NetServer::Kill()
{
    FProcess.kill();
    FProcess.waitForFinished(3000);
}
