/*
 * Both lookups search one constant table by tab caption, so a tab's window class and its status
 * column stay together in a single row.
 */
#include "review/window/ReviewPartTable.h"

namespace ReviewPartTable {
namespace {

struct Row {
    const char* tab;
    const char* auditClass;  // when the review type contains "A"
    const char* otherClass;
    const char* column;
};

// "Inactivation Request" shares S_A with "Part A", so either tab's icon follows the same column.
constexpr Row kRows[] = {
    {"Part A", "TfrmRevPartA", "TfrmRevPartA", "S_A"},
    {"Part B", "TFrmSAQuest2004", "TfrmPartB", "S_B"},
    {"SCR", "TfrmQuestions", "TfrmQuestions", "S_SCR"},
    {"RCMD", "TfrmRcmd", "TfrmRcmd", "S_RCMD"},
    {"Part C", "TfrmPartKESTRIN", "TfrmPartC", "S_C"},
    {"CTFR", "TfrmCTFRData", "TfrmCTFRData", "S_CTFR"},
    {"Inactivation Request", "TfrmInactive", "TfrmInactive", "S_A"},
};

const Row* find(const QString& tab) {
    for (const Row& r : kRows)
        if (tab.compare(QLatin1String(r.tab), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

}  // namespace

QString PartWindowClass(const QString& tabCaption, const QString& revType) {
    const Row* r = find(tabCaption);
    if (!r)
        return {};
    // The test is case-sensitive and looks anywhere in the type: for "Part B", "A" gives
    // TFrmSAQuest2004, while "C" or an empty type gives TfrmPartB.
    return QLatin1String(revType.contains(u'A') ? r->auditClass : r->otherClass);
}

QString StatusColumn(const QString& tabCaption) {
    const Row* r = find(tabCaption);
    return r ? QLatin1String(r->column) : QString();
}

}  // namespace ReviewPartTable
