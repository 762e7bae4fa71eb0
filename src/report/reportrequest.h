#pragma once

#include <QImage>
#include <QString>

// What the engineer asks the commissioning report to hold besides the module's data.
struct TReportRequest {
    QString Title;
    QString Customer;
    QString Site;           // machine or site
    QString Engineer;
    QString Brand;          // company and product the report is issued under
    QString Reference;      // a .ksv or .par file to compare with; empty: no comparison
    bool LiveValues = false; // one monitor pass taken while the report is made
    QImage ScopePicture;    // null: no scope picture
    QString ScopeCaption;   // time base and channels under the picture
};
