/*
 * Tidies the stored notes of one review and supplies the texts the notes list is made of.
 * CleanNotes works through the rows in a fixed order inside one savepoint: empty notes go,
 * duplicates collapse, then missing second sources are filled in, with clashing texts merged by
 * JoinedNoteTexts. NotesSelectSql then reads what is left together with the names and numbers of
 * the items the notes belong to, and CombinedDescription turns one such row into the line the user
 * sees.
 */
#include "review/notes/NotesStore.h"

#include <QSet>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVariantList>

#include "platform/db/Database.h"
#include "platform/io/Rtf.h"

namespace NotesStore {

namespace {

// Identical rows compare equal, nulls included; a null and an empty text differ.
QString rowIdentity(const QVariantList& row) {
    // Each column adds a marker before its text, so a null gives "\x01N" and an empty text
    // "\x01V". The marker also keeps neighbouring columns apart: "AB","C" and "A","BC" give
    // different identities.
    QString id;
    for (const QVariant& v : row) {
        id += v.isNull() ? QStringLiteral("\x01N") : QStringLiteral("\x01V") + v.toString();
    }
    return id;
}

// A missing second source becomes "XX". A source that has a note under "XX"
// already (an imported review can), or several without one, has them as the
// one note of its item: their texts go into that note one after the other,
// so that nothing is lost and the item keeps one row.
void giveMissingSecondSources(Database& db, const QString& revKey) {
    // Only sources with at least one null SOURCE2 are visited, so a source whose sole odd row is
    // already "XX" is left alone.
    for (const QVariantList& s :
         db.rows(QStringLiteral("select distinct SOURCE from NOTE where REVKEY = :REVKEY and "
                                "SOURCE2 is null"),
                 {{QStringLiteral("REVKEY"), revKey}})) {
        const Params p{{QStringLiteral("REVKEY"), revKey}, {QStringLiteral("SOURCE"), s.value(0)}};
        // The source itself may be null, and "= :SOURCE" would match no row then; "is not distinct
        // from" treats two nulls as equal. The same clause serves the select and the delete, so
        // exactly the rows read are the ones replaced.
        const QString ofSource = QStringLiteral(
            " from NOTE where REVKEY = :REVKEY and SOURCE is not distinct from :SOURCE and "
            "(SOURCE2 is null or SOURCE2 = 'XX')");
        // Nulls sort last, so an existing "XX" note comes first: its LABEL and TAG survive the
        // merge and its text leads.
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("select LABEL, TAG, MEMO") + ofSource +
                        QStringLiteral(" order by SOURCE2 nulls last"),
                    p);
        // A single row can only be the one without a second source, so it is updated in place and
        // keeps its other columns.
        if (rows.size() < 2) {
            db.execute(QStringLiteral("update NOTE set SOURCE2 = 'XX' where REVKEY = :REVKEY and "
                                      "SOURCE is not distinct from :SOURCE and SOURCE2 is null"),
                       p);
            continue;
        }
        // A text that occurs twice is taken once. With "XX" holding A and two null rows holding B
        // and A, the merged note holds A, then B.
        QStringList texts;
        for (const QVariantList& r : rows)
            if (!texts.contains(r.value(2).toString()))
                texts << r.value(2).toString();
        // The old rows must go before the insert, or the new "XX" row would stand beside the one
        // it replaces.
        db.execute(QStringLiteral("delete") + ofSource, p);
        db.execute(QStringLiteral("insert into NOTE (REVKEY, SOURCE, SOURCE2, LABEL, TAG, MEMO) "
                                  "values (:REVKEY, :SOURCE, 'XX', :LABEL, :TAG, :MEMO)"),
                   {{QStringLiteral("REVKEY"), revKey},
                    {QStringLiteral("SOURCE"), s.value(0)},
                    {QStringLiteral("LABEL"), rows.first().value(0)},
                    {QStringLiteral("TAG"), rows.first().value(1)},
                    {QStringLiteral("MEMO"), JoinedNoteTexts(texts)}});
    }
}

}  // namespace

QString JoinedNoteTexts(const QStringList& texts) {
    // One rich text among the parts is enough to make the whole result rich, since RTF markup
    // joined to plain text as strings would not be a valid document.
    bool rich = false;
    for (const QString& t : texts) rich = rich || isRtfText(t);
    if (!rich)
        return texts.join(QStringLiteral("\r\n\r\n"));
    QTextDocument doc;
    QTextCursor end(&doc);
    for (int i = 0; i < texts.size(); ++i) {
        QTextDocument part;
        rtfToDocument(texts.at(i), &part);
        // The end is sought again for each part, and from the second part on a new block is
        // opened, so that a part does not run on in the last line of the one before.
        end.movePosition(QTextCursor::End);
        if (i > 0)
            end.insertBlock();
        end.insertFragment(QTextDocumentFragment(&part));
    }
    return documentToRtf(doc);
}

void CleanNotes(Database& db, const QString& revKey) {
    const Params key{{QStringLiteral("REVKEY"), revKey}};
    // The steps depend on each other: dropping empty notes first keeps them out of the merged
    // texts, and the second sources are filled last. An error in one of them leaves through the
    // savepoint, before the commit below is reached.
    db.inSavepoint(QStringLiteral("CLEAN_NOTES"), [&] {
        db.execute(QStringLiteral("delete from NOTE where REVKEY = :REVKEY and "
                                  "(MEMO is null or MEMO = '')"),
                   key);
        // The engine compares memo columns by their storage, not their text,
        // so identical notes are found here.
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("select REVKEY, SOURCE, SOURCE2, LABEL, TAG, MEMO from NOTE "
                                   "where REVKEY = :REVKEY"),
                    key);
        QSet<QString> seen;
        QList<QVariantList> distinct;
        for (const QVariantList& r : rows)
            if (!seen.contains(rowIdentity(r))) {
                seen.insert(rowIdentity(r));
                distinct << r;
            }
        // The rows are rewritten only when a duplicate was found. Identical rows cannot be told
        // apart by a where clause, so all of the review's notes are deleted and the first of each
        // kind is inserted again, a null SOURCE2 still being null.
        if (distinct.size() < rows.size()) {
            db.execute(QStringLiteral("delete from NOTE where REVKEY = :REVKEY"), key);
            for (const QVariantList& r : distinct)
                db.execute(QStringLiteral("insert into NOTE (REVKEY, SOURCE, SOURCE2, LABEL, TAG, "
                                          "MEMO) values (:REVKEY, :SOURCE, :SOURCE2, :LABEL, "
                                          ":TAG, :MEMO)"),
                           {{QStringLiteral("REVKEY"), r.at(0)},
                            {QStringLiteral("SOURCE"), r.at(1)},
                            {QStringLiteral("SOURCE2"), r.at(2)},
                            {QStringLiteral("LABEL"), r.at(3)},
                            {QStringLiteral("TAG"), r.at(4)},
                            {QStringLiteral("MEMO"), r.at(5)}});
        }
        // After the duplicates are gone, so that two notes that differ only
        // by a missing second source do not clash over "XX".
        giveMissingSecondSources(db, revKey);
    });
    db.commitRetaining();
}

// For source "DL" with description "Driver" and driver "Smith,  John" the result is "Driver -
// Smith,  John". The cut to 64 characters is made on the joined text, so a long description can
// push the item out.
QString CombinedDescription(const NoteItem& item) {
    QString item2;
    const QString s = item.source;
    if (s == QLatin1String("DL"))
        item2 = item.driverName;
    else if (s == QLatin1String("AC"))
        item2 = item.reportNumber;
    else if (s == QLatin1String("SP"))
        item2 = item.shippingPaperNumber;
    else if (s == QLatin1String("SH"))
        item2 = item.shipmentNumber;
    else if (s == QLatin1String("LD"))
        item2 = item.claimNumber;
    else
        return item.description2.left(64);
    return (item.description2 + QStringLiteral(" - ") + item2).left(64);
}

QString NotesSelectSql() {
    // Left joins keep a note whose item no longer exists; its item columns are null then. The two
    // numeric-style keys are cast to text because SOURCE2 is text and can hold "XX", which has no
    // meaning as a number.
    return QStringLiteral(
        "select n.RevKey, n.Source, n.Source2, n.Memo, s.description2, d.lname||',  '||d.fname "
        "as Driver_Name, n.tag, a.report_number, h.shipping_paper_number, p.shipmentnumber, "
        "l.claimnumber\n"
        "from Note n\n"
        "   left join DrData d on (n.Revkey = d.RevKey and n.source2 = d.DrKey)\n"
        "   left join AccidentWks_Data  a on (n.Revkey = a.RevKey and n.source2 = "
        "cast(a.key_accident as varchar(15)))\n"
        "   left join HMWks_shipping_paper_data h on (n.Revkey = h.RevKey and n.source2 = "
        "cast(h.key_shipping_paper as varchar(15)))\n"
        "   left join HHGWks_Shipment_data p on (n.Revkey = p.RevKey and n.source2 = "
        "p.KeyShipment)\n"
        "   left join HHGWks_LossDamage_Data l on (n.Revkey = l.RevKey and n.source2 = "
        "l.KeyLossDamage)\n"
        "   left join Spell_Check s on n.source =s.FilterValue\n"
        "where n.RevKey = :REVKEY\n"
        "order by UPPER(s.description2), d.lname||', '||d.fname, a.report_number, "
        "h.shipping_paper_number, p.shipmentnumber, l.claimnumber");
}

}  // namespace NotesStore
