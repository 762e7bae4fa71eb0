/*
 * Holds the fixed presentation data of each brand in function-local statics, built on the first
 * call. Row maps the profile numbers 1 to 6 onto a table of six private labels, and OwnBrand
 * returns the single own-brand entry. Because both are static, the pointers and references
 * returned stay valid for the rest of the program, and their first construction is thread-safe in
 * C++11 and later.
 */
#include "brandprofile.h"

#include <array>

// Every company here is invented; the links use reserved example domains.
const TBrandProfile *TBrandProfile::Row(int Profile)
{
    static const std::array<TBrandProfile, 6> rows = {{
        {QStringLiteral("Beispiel Fluidtechnik GmbH"), QStringLiteral("BF-Servicetool"),
         QStringLiteral("Service program for valve amplifiers"), QStringLiteral("Beispiel Fluidtechnik GmbH"),
         QStringLiteral("mailto:service@fluidtechnik.example"), QStringLiteral("https://www.fluidtechnik.example"),
         {QStringLiteral("Postfach 10 20 30"), QStringLiteral("99999 Beispielstadt"),
          QStringLiteral("Tel.: +49 (0)0000 1000-0"), QStringLiteral("Fax: +49 (0)0000 1000-99")},
         {}},
        {QStringLiteral("Muster Hydraulik AG"), QStringLiteral("MH-Commander"),
         QStringLiteral("Commissioning Software"), QStringLiteral("Muster Hydraulik AG"),
         QStringLiteral("mailto:support@muster-hydraulik.example"), QStringLiteral("www.muster-hydraulik.example"),
         {QStringLiteral("Musterweg 1"), QStringLiteral("00000 Musterhausen"),
          QStringLiteral("Phone: +49 (0)0000 2000-0"), QStringLiteral("Fax: +49 (0)0000 2000-10")},
         {}},
        {QStringLiteral("Example Motion Ltd."), QStringLiteral("EM Valve Setup"),
         QStringLiteral("Setup tool for proportional valves"), QString(), QStringLiteral("mailto:"),
         QStringLiteral("https://motion.example.com"),
         {QStringLiteral("PO Box 42"), QStringLiteral("Exampletown EX1 2AB"),
          QStringLiteral("Phone: +44 0000 000000")},
         {}},
        {QStringLiteral("Sample Controls Inc."), QStringLiteral("SC Amplifier Studio"),
         QStringLiteral("Parameter tool for amplifier modules"), QStringLiteral("Sample Controls Inc."),
         QStringLiteral("mailto:help@sample-controls.example"), QStringLiteral("https://sample-controls.example"),
         {QStringLiteral("100 Example Avenue"), QStringLiteral("Sampleville, EX 00000"),
          QStringLiteral("Phone: +1 000 555 0100"), QStringLiteral("Fax: +1 000 555 0199")},
         QStringLiteral("SC Amplifier Studio - Sample Controls Inc.")},
        {QStringLiteral("Fictif Automation S.A."), QStringLiteral("FA Param"),
         QStringLiteral("Module parameter editor"), QStringLiteral("Fictif Automation S.A."),
         QStringLiteral("E-Mail: contact@fictif-automation.example"),
         QStringLiteral("see www.fictif-automation.example"),
         {QStringLiteral("1 rue de l'Exemple"), QStringLiteral("00000 Exempleville"),
          QStringLiteral("Tel.: +33 0 00 00 00 00")},
         {}},
        {QStringLiteral("Testfirma Pumpentechnik KG"), QStringLiteral("TP-Inbetriebnahme"),
         QStringLiteral("Commissioning of pump controllers"), QStringLiteral("Testfirma Pumpentechnik KG"),
         QStringLiteral("mailto:info@pumpentechnik.test"), QStringLiteral("http://www.pumpentechnik.test"),
         {QStringLiteral("Probestraße 7"), QStringLiteral("00000 Testdorf"), QStringLiteral("Tel.: +49 (0)0000 3000"),
          QStringLiteral("Fax: +49 (0)0000 3001")},
         {}},
    }};
    // Example: profile 1 gives rows[0] and profile 6 gives rows[5]. Profile 0 (the own brand), 7
    // or a negative number gives null.
    if (Profile < 1 || Profile > int(rows.size()))
        return nullptr;
    return &rows[Profile - 1];
}

const TBrandProfile &TBrandProfile::OwnBrand()
{
    static const TBrandProfile own = {
        QStringLiteral("ZOLT"), QStringLiteral("KSV500"), QString(), QString(),
        QStringLiteral("mailto:info@zolt.example"), QStringLiteral("https://www.zolt.example"),
        {QStringLiteral("Beispielstraße 5"), QStringLiteral("00000 Musterstadt"),
         QStringLiteral("Tel.: +49 (0)0000 5000-0"), QStringLiteral("Fax: +49 (0)0000 5000-99")},
        {}};
    return own;
}
