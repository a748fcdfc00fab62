#pragma once

#include <QString>

namespace tk {

// A program's version information, as its build records it (the counterpart of a version
// resource): the numbers, the names and the company's lines.
struct VersionInfo {
    int major = 0;
    int minor = 0;
    int revision = 0;
    QString productName;
    QString internalName;
    QString originalFileName;
    QString companyName;
    QString legalCopyright;
};

} // namespace tk
