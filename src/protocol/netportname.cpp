/*
 * Parses a network port name into its kind, host and port, or into an error text when the scheme
 * is known but the rest is unusable; a name with neither scheme comes back local with no error.
 * HostAndPort turns host and port back into one string, putting brackets back around an IPv6 host.
 */
#include "netportname.h"

namespace {

const QLatin1String Rfc2217Scheme("rfc2217://");
const QLatin1String RawScheme("socket://");

} // namespace

// HOST:PORT after the scheme; an IPv6 host in brackets; nothing else (no user, path or query).
TNetPortName TNetPortName::Parse(const QString &Name)
{
    TNetPortName result;
    const QString trimmed = Name.trimmed();
    QString scheme;
    if (trimmed.startsWith(Rfc2217Scheme, Qt::CaseInsensitive)) {
        result.FKind = pkRfc2217;
        scheme = QStringLiteral("rfc2217");
    } else if (trimmed.startsWith(RawScheme, Qt::CaseInsensitive)) {
        result.FKind = pkRawTcp;
        scheme = QStringLiteral("socket");
    } else {
        return result;
    }
    // The scheme word plus 3 skips the "://"; one trailing slash is dropped.
    QString authority = trimmed.mid(scheme.size() + 3);
    if (authority.endsWith(QLatin1Char('/')))
        authority.chop(1);
    const QString hint = QStringLiteral(" (write %1://HOST:PORT)").arg(scheme);
    if (authority.contains(QLatin1Char('/')) || authority.contains(QLatin1Char('@')) ||
        authority.contains(QLatin1Char('?')) || authority.contains(QLatin1Char('#'))) {
        result.FError = Name + QStringLiteral(" has more than a host and a port") + hint;
        return result;
    }
    const int colon = int(authority.lastIndexOf(QLatin1Char(':')));
    const bool bracketed = authority.startsWith(QLatin1Char('['));
    const int close = int(authority.indexOf(QLatin1Char(']')));
    QString host = colon > 0 ? authority.left(colon) : authority;
    if (bracketed) {
        host = close > 0 ? authority.mid(1, close - 1) : QString();
        if (close < 0 || colon < close)
            host.clear();
    }
    if (host.isEmpty() || (!bracketed && host.contains(QLatin1Char(':'))) || host.contains(QLatin1Char(' '))) {
        result.FError = Name + QStringLiteral(" names no host") + hint;
        return result;
    }
    bool number = false;
    // The port is read only after a colon that follows any ']'. Otherwise number stays false and
    // the port error is reported.
    const int port = colon > 0 && colon > close ? authority.mid(colon + 1).toInt(&number) : 0;
    if (!number || port < 1 || port > 65535) {
        result.FError = Name + QStringLiteral(" needs a TCP port from 1 to 65535") + hint;
        return result;
    }
    result.FHost = host;
    result.FPort = uint16_t(port);
    return result;
}

QString TNetPortName::HostAndPort() const
{
    // Only a bracketed host can hold a colon here.
    const QString host = FHost.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(FHost) : FHost;
    return QStringLiteral("%1:%2").arg(host).arg(FPort);
}
