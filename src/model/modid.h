#pragma once

#include <QString>

// The module type is the first field of a well-formed identification text (four or more
// fields, split like comma text). False, with an empty type, otherwise.
bool ParseModId(const QString &IdText, QString &ModType);

// The firmware version and the serial number where an identification text carries them: the
// first field after the type that reads V followed by a digit ("V1.20"), and the field that
// reads SN followed by the number ("SN012345" gives "012345"). Empty when there is none.
QString ModIdFirmware(const QString &IdText);
QString ModIdSerial(const QString &IdText);
