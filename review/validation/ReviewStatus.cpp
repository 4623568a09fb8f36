/*
 * Works on plain values and keeps no state: SectionCode turns a status letter into a number, and
 * Compute reduces the numbers of the applicable sections to one overall letter.
 */
#include "review/validation/ReviewStatus.h"

#include <QList>

namespace ReviewStatus {

QString AfterCheck(const QString& current, bool passed) {
    if (!passed)
        return QStringLiteral("I");
    if (current.startsWith(u'P'))
        return current;
    return QStringLiteral("C");
}

int SectionCode(const QString& value) {
    if (value.isEmpty())
        return 1;
    // Only the first letter counts, so longer text is judged by its beginning.
    switch (value.at(0).unicode()) {
        case 'I':
            return 1;
        case 'N':
            return 2;
        case 'C':
            return 3;
        case 'P':
            return 4;
        default:
            return 0;
    }
}

Overall Compute(const QString& revType, const QString& revType2, const SectionColumns& c,
                bool uploaded) {
    const QChar type = revType.isEmpty() ? QChar() : revType.at(0);
    const QChar sub = revType2.isEmpty() ? QChar() : revType2.at(0);
    const bool inactivation = type == u'I';
    auto weigh = [](bool applies, const QString& value) {
        return applies ? SectionCode(value) : 0;
    };

    // S_A is weighed for every type; an inapplicable section gives 0 and so cannot hold back the
    // result.
    const QList<int> codes = {
        SectionCode(c.sA),
        weigh(!inactivation, c.sB),
        weigh(!inactivation, c.sRcmd),
        weigh(!inactivation, c.sC),
        weigh(!inactivation && (type == u'F' || type == u'G'), c.sCtfr),
        weigh(!inactivation && type == u'A' && sub == u'N', c.sExpl),
        weigh(!inactivation && sub == u'S', c.sScr),
    };

    Overall result;
    bool printed = true, incomplete = false;
    // Codes 4, 4, 2 give "C" and clear the upload mark, 4, 1, 4 give "I" and clear it too, and 4,
    // 0, 4 give "P", or "M" when uploaded.
    for (int code : codes) {
        printed &= code == 0 || code == 4;
        incomplete |= code == 1;
        result.clearUploaded |= code >= 1 && code <= 3;
    }
    const bool stillUploaded = uploaded && !result.clearUploaded;
    if (printed)
        result.sComplete = stillUploaded ? QStringLiteral("M") : QStringLiteral("P");
    else
        result.sComplete = incomplete ? QStringLiteral("I") : QStringLiteral("C");
    return result;
}

}  // namespace ReviewStatus
