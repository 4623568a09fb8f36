#pragma once

#include <QString>
#include <QStringList>

// The rules of the recommendations part that need no window: which list rows
// the group and language filters show, and the keys and order of new rows.
namespace rcmd {

// The group that safety audits never offer.
extern const QString kCrOnlyGroup;

struct ListFilter {
    QString group;             // empty: "All Recommendations"
    bool audit = false;        // REVIEW.REVTYPE "A"
    bool spanish = false;      // the language box reads "Spanish"
    bool hasLanguage = false;  // the list has a LANGUAGE column (standard list)
};
// Whether a list row passes the filters; a null LANGUAGE counts as English,
// a null GROUP1 is never hidden by the audit rule.
bool RowVisible(const ListFilter& f, const QString& group1, const QString& group2,
                const QString& language);

// The key of a typed or new custom recommendation: one more than the
// largest numeric key among the custom and the review recommendations; 1
// when there is none. Keys that are not whole numbers ("i12") are ignored.
QString NextKey(const QStringList& customKeys, const QStringList& reviewKeys);

}  // namespace rcmd
