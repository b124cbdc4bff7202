#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The cases every way of starting a run goes through: the engine itself, and the program's
// runs without a window.
struct CaseRow {
    bool lower;
    std::vector<std::string> listed; // in list order
    std::vector<std::string> after;  // sorted by bytes
    std::string failures = {};       // the run's summary of the files that kept their names
};

inline std::vector<CaseRow> conversionCases()
{
    return {
        CaseRow{true,
                {"apple.txt", "Photo 01.JPG", "README.TXT"},
                {"apple.txt", "photo 01.jpg", "readme.txt"}},
        CaseRow{false, {"Mixed Case.Doc", "straße.txt"}, {"MIXED CASE.DOC", "STRAßE.TXT"}},
        CaseRow{true, {"Banana.TXT", "ÄRGER.TXT"}, {"banana.txt", "Ärger.txt"}},
        // A different file already bears the new name: neither is replaced, and the run says so.
        CaseRow{true,
                {"a.txt", "A.TXT", "b.txt"},
                {"A.TXT", "a.txt", "b.txt"},
                "1 file kept its name:\nA.TXT: a file named a.txt already exists"},
        // Names of the form of a temporary name that the program did not make.
        CaseRow{true,
                {"lettrix-20240101-Notes.TXT", "LETTRIX-DEADBEEF-Plan.doc",
                 "Lettrix-cafe0123-Report 2024.PDF"},
                {"lettrix-20240101-notes.txt", "lettrix-cafe0123-report 2024.pdf",
                 "lettrix-deadbeef-plan.doc"}},
        CaseRow{true, {}, {}},
    };
}

} // namespace testsupport
