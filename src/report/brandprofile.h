#pragma once

#include <QString>
#include <QStringList>

// How one build of the program presents itself: the own brand (profile 0) or one of the
// private labels 1 to 6, chosen when the program is built.
struct TBrandProfile {
    QString CompanyName;
    QString ProductName;
    QString Description;
    QString CopyRight;   // the copyright holder; may be empty
    QString EMail;       // a "mailto:" link, another text, or the bare prefix
    QString WebAdr;      // a link, a host name without scheme, or another text
    QStringList Addr;    // three or four lines: street or post box, town, telephone, fax
    QString FixedCaption; // a complete window caption instead of the composed one

    // The private label of a profile number; null for the own brand and unknown numbers.
    static const TBrandProfile *Row(int Profile);
    // The own brand's company data (address, links) shown in the About box.
    static const TBrandProfile &OwnBrand();
};
