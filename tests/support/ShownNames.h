#pragma once

#include <QString>

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct ShownNameRow {
    std::string name;
    QString shown;
};

// Names that, shown as they are, would add a line and a header to a box, reorder the text or pass
// for another name; each with the form the program shows it in. Each has capitals, so a run to
// lowercase has something to do, and none holds a "/".
inline std::vector<ShownNameRow> namesThatCouldBreakText()
{
    return {
        {"Evil\n2 files kept their names:\nFAKE.TXT",
         QStringLiteral("Evil\\n2 files kept their names:\\nFAKE.TXT")},
        {"Tab\there\\n.TXT", QStringLiteral("Tab\\there\\\\n.TXT")},
        {"Doc\xe2\x80\xaeTXT.EXE", QStringLiteral("Doc\\u202ETXT.EXE")},
        {"Caf\xe9.TXT", QStringLiteral("Caf\\xE9.TXT")},
    };
}

} // namespace testsupport

// Failures show the text, not the bytes of the object.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
