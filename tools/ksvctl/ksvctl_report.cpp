// The report command of TKsvCtl: the commissioning report of the module as a PDF file.
#include "ksvctl.h"
#include "ksvversion.h"

#include "brandprofile.h"
#include "ksvmodcommprot.h"
#include "paramsetfile.h"
#include "reportbuilder.h"
#include "reportpainter.h"

#include <QFileInfo>

namespace {

// Company and product the program presents itself under in this build.
QString BuildBrand()
{
    // Looks up the brand profile row chosen at build time by KSV500_BRAND_PROFILE; when a row
    // exists, the text is its company name, a spaced dash, then its product name.
    if (const TBrandProfile *row = TBrandProfile::Row(KSV500_BRAND_PROFILE))
        return row->CompanyName + QStringLiteral(" - ") + row->ProductName;
    // Used when no row matches the build's profile.
    return QStringLiteral("ZOLT - KSV500");
}

} // namespace

// Checks both file arguments before touching the module, builds the report document through
// FEngine, then paints it to PDF; each stage that fails returns its own exit code.
int TKsvCtl::RunReport()
{
    const QString path = FOptions.Args[0];
    // The suffix comparison ignores case, so "out.PDF" passes; a path with no suffix is a usage
    // error.
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return UsageFail("the report file " + path + " must end in .pdf");
    // The reference file is optional; only a name whose kind TParamSetFile does not recognise is
    // refused, before any contact with the module.
    if (!FOptions.Reference.isEmpty() && TParamSetFile::KindOf(FOptions.Reference) == TParamSetFile::fkOther)
        return UsageFail("the reference file " + FOptions.Reference + " must end in .ksv or .par");
    if (!Identify())
        return FFailCode;
    TReportRequest request;
    request.Title = FOptions.Title;
    request.Customer = FOptions.Customer;
    request.Site = FOptions.Site;
    request.Engineer = FOptions.Engineer;
    request.Brand = BuildBrand();
    request.Reference = FOptions.Reference;
    request.LiveValues = FOptions.Live;
    TReportBuilder builder(*FEngine);
    TReportDocument document;
    // Builder failures are split by FileProblem: file problems get ecFile and the bare message,
    // everything else gets ecModule and is prefixed with where the module is connected.
    if (!builder.Build(request, document))
        return Fail(builder.FileProblem() ? ecFile : ecModule,
                    builder.FileProblem() ? builder.Error() : "the module on " + Where() + ": " + builder.Error());
    QString error;
    int pages = 0;
    if (!TReportPainter::WritePdf(document, path, error, &pages))
        return Fail(ecFile, "could not write " + path + ": " + error);
    // Picks singular or plural from the count, e.g. "(1 page)" but "(3 pages)".
    Out() << "Report written to \"" << path << "\" (" << pages << (pages == 1 ? " page" : " pages") << ")\n";
    return ecOk;
}
