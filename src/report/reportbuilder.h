#pragma once

#include "reportdocument.h"
#include "reportrequest.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

class TKSVModCommProt;
class TParamSetCompare;
class TLivePass;

// Builds the commissioning report of the engine's module: header fields, the module, its
// parameters, the differences to a reference file, the live values, the scope picture and the
// signature lines. Talks to the module only to read its access code and, when asked, for one
// monitor pass.
class TReportBuilder {
public:
    explicit TReportBuilder(TKSVModCommProt &Engine) : FEngine(Engine) {}

    // False, with Error(), when the report would not be complete: no module data, a reference
    // file that cannot be used, or a connected module that stopped answering.
    bool Build(const TReportRequest &Request, TReportDocument &Document);
    QString Error() const { return FError; }
    // The failure lies with the reference file, not with the module.
    bool FileProblem() const { return FFileProblem; }

    // "3 parameters differ from REFERENCE"
    static QString DifferenceSummary(int Count, const QString &Reference);

private:
    bool Fail(const QString &Error, bool FileProblem = false);
    bool Connected() const;
    void AddHeader(const TReportRequest &Request, TReportDocument &Document) const;
    void AddModule(TReportDocument &Document, std::optional<uint16_t> AccessCode) const;
    void AddParameters(TReportDocument &Document, uint16_t AccessCode, const QString &Reference) const;
    bool Compare(const QString &Reference, TParamSetCompare &Result);
    void AddDifferences(TReportDocument &Document, const TParamSetCompare &Result, const QString &Reference) const;
    bool AddLiveValues(TReportDocument &Document);
    void AddLivePass(TReportDocument &Document, const TLivePass &Pass) const;
    void AddSignatures(const TReportRequest &Request, TReportDocument &Document) const;

    TKSVModCommProt &FEngine;
    QString FError;
    bool FFileProblem = false;
    QSet<QString> FDiffering; // lower-case parameter names and curve points ("cc:3") that differ
};
