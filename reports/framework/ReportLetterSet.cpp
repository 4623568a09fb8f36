/*
 * Packs letters into a 32-bit mask, tests a letter against it and writes it back as text.
 */
#include "reports/framework/ReportLetterSet.h"

namespace {

// These 32 codes exactly fill the mask; a wider range would shift past its top bit.
constexpr int kFirstCode = 64;
constexpr int kLastCode = 95;

bool isMemberCode(int code) {
    return code >= kFirstCode && code <= kLastCode;
}

}  // namespace

TLetterSet LetterSet(const QString& letters) {
    // For "A C", A sets bit 1 and C bit 3, which gives 10.
    TLetterSet set = 0;
    for (QChar c : letters)
        if (isMemberCode(c.unicode()))
            set |= TLetterSet(1) << (c.unicode() - kFirstCode);
    return set;
}

bool InLetterSet(TLetterSet set, const QString& letter) {
    if (letter.isEmpty() || !isMemberCode(letter.at(0).unicode()))
        return false;
    return (set >> (letter.at(0).unicode() - kFirstCode)) & 1u;
}

QString LetterSetText(TLetterSet set) {
    QString text;
    for (int code = kFirstCode; code <= kLastCode; ++code)
        if ((set >> (code - kFirstCode)) & 1u)
            text += QChar(code);
    return text;
}
