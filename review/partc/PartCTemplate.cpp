/*
 * Builds the starting text of the Part C remarks as a single string. The text is kept as a table
 * of lines, which are copied into a list and joined with line breaks. TfrmPartC loads the result
 * into a hidden editor and hands it on when the Remarks tab is entered. No review data goes in, so
 * each call gives the same text, with the angle-bracket prompts still to be filled in.
 */
#include "review/partc/PartCTemplate.h"

#include <QStringList>

namespace partc {

QString TemplateText() {
    // One array entry is one line of text, and an empty entry is a blank line. Literals with no
    // comma between them are merged by the compiler, so a paragraph split over two source lines is
    // still one entry; a comma dropped after a heading would glue that heading to its prompt.
    static const char* const kLines[] = {
        "PART C Template:",
        "",
        "PURPOSE:",
        "[SUGGESTED] This template lists what an investigative report usually covers. Replace "
        "each prompt with the facts of this investigation and delete what does not apply.",
        "",
        "HOW TO USE:",
        "[SUGGESTED] Work down the headings in order. Sections marked [REQUIRED] must be "
        "completed; sections marked [SUGGESTED] are completed when they apply.",
        "",
        "REMARKS:",
        "",
        "INVESTIGATIVE REPORT RECEIVED BY:",
        "[REQUIRED] Name and title of the carrier official who received a copy of this report: "
        "<name>, <title>.",
        "",
        "REASON FOR INVESTIGATION:",
        "[REQUIRED] Why the investigation was conducted (complaint, request, follow-up, safety "
        "performance data, other): <reason>.",
        "",
        "SCOPE OF INVESTIGATION:",
        "[REQUIRED] Period covered and records examined: <from date> to <to date>; <records>.",
        "",
        "CARRIER OPERATION DESCRIPTION:",
        "[REQUIRED] Type of operation, cargo, number of power units and drivers, area of "
        "operation: <description>.",
        "",
        "PRE-INVESTIGATION:",
        "[SUGGESTED] Prior reviews, enforcement history, inspections and crashes considered "
        "before the visit: <summary>.",
        "",
        "ZARVO (DRIVER LICENSE) CHECK:",
        "[REQUIRED] Drivers whose licenses were checked and the results: <drivers and results>.",
        "",
        "AUTHORITY:",
        "[SUGGESTED] Operating authority held and its status: <authority>.",
        "",
        "INSURANCE:",
        "[SUGGESTED] Level of financial responsibility required and found: <insurance>.",
        "",
        "DRIVERS WITH RED FLAG VIOLATIONS:",
        "[REQUIRED] Drivers with red flag violations and what was done about them: <drivers>.",
        "",
        "CONTROLLED SUBSTANCES AND ALCOHOL SUPPLEMENTAL REVIEW:",
        "[SUGGESTED] Testing program reviewed and findings: <findings>.",
        "",
        "HAZARDOUS MATERIALS SUPPLEMENTAL REVIEW:",
        "[SUGGESTED] Hazardous materials transported or shipped and findings: <findings>.",
        "",
        "INVESTIGATION:",
        "[REQUIRED] Violations discovered, how they were documented and the carrier's response: "
        "<findings>.",
        "",
        "FOLLOW-ON ACTION:",
        "[REQUIRED] Enforcement or other action recommended: <action>.",
        "",
        "DOCUMENTS PROVIDED TO CARRIER:",
        "[SUGGESTED] Documents and educational material left with the carrier: <documents>.",
    };
    QStringList lines;
    // QLatin1String takes each byte as one character, so the table must stay plain ASCII; a UTF-8
    // dash or curly quote would come out as several wrong characters.
    for (const char* line : kLines) lines.append(QLatin1String(line));
    // The separator goes only between entries, so the text does not end in a line break.
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace partc
