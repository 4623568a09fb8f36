/*
 * Turns a carrier profile XML file into a new review and fills the listing of a profile folder.
 * ImportProfile streams the file once: section rows go to their PROFILE_ tables as they are read,
 * while the first census record waits in m_census. After the stream, writeCompany stores the
 * census and CreateReview builds REVIEW and ADDRESSES from the stored rows, so that order must
 * stay. It all runs in one savepoint and is committed at the end. The key, census and file name of
 * the running import are members, so one object handles one import at a time.
 */
#include "exchange/profile/TdmImportXMLCompanyProfile.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>
#include <optional>
#include <vector>

#include "app/data/RavloHelpers.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TfrmProgress.h"
#include "app/rules/ReviewKeys.h"
#include "exchange/TZipServices.h"
#include "exchange/transfer/TransferNames.h"
#include "platform/db/Database.h"
#include "platform/db/DateText.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"

using namespace profile;

namespace {

const QString kCompanies = QStringLiteral("PROFILE_COMPANIES");
const QString kFileNameColumn = QStringLiteral("PROFILE_FILENAME");

// The census elements by name, NVR_NUMBER (read from the group) included.
QStringList censusElements() {
    QStringList names{QStringLiteral("NVR_NUMBER")};
    for (const XtrColumn& c : CensusColumns()) names.append(c.element);
    return names;
}

QString shownName(const QString& fileName) {
    return QFileInfo(fileName).fileName();
}

// Clears the batch flag however the batch ends.
struct BatchScope {
    bool& flag;
    explicit BatchScope(bool& f) : flag(f) { flag = true; }
    ~BatchScope() { flag = false; }
};

}  // namespace

TdmImportXMLCompanyProfile::TdmImportXMLCompanyProfile(Database* db, QObject* parent)
    : QObject(parent), m_db(db) {
    setObjectName(QStringLiteral("dmImportXMLCompanyProfile"));
}

TdmImportXMLCompanyProfile::~TdmImportXMLCompanyProfile() = default;

// A database given to the constructor wins. Otherwise AppDatabase is looked up at each call, so
// the object may be created before the program's database is open.
Database& TdmImportXMLCompanyProfile::db() const {
    if (m_db)
        return *m_db;
    if (!AppDatabase)
        throw RavloError(
            QStringLiteral("Unable to initialize XML Profile reader.\n\n"
                           "The database is not open."));
    return *AppDatabase;
}

// With OnError set the text goes there and no message box opens; the box would hold up the caller
// until it is closed.
void TdmImportXMLCompanyProfile::report(const QString& text) {
    if (OnError)
        OnError(text);
    else
        QMessageBox::critical(nullptr, QStringLiteral("Error"), text, QMessageBox::Ok);
}

// The callback and the progress window both get the text. During a batch m_progress is null, so
// the steps of a file reach just OnStep.
void TdmImportXMLCompanyProfile::step(const QString& text) {
    if (OnStep)
        OnStep(text);
    if (m_progress)
        m_progress->StepWithMessage(text);
}

// ---- folder and header

TProfileItems TdmImportXMLCompanyProfile::ScanProfileHeader(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("Unable to open file, it is locked by another application.\n\n") +
               fileName);
        // ScanProfileFolder leaves out items without a carrier name, so a file that cannot be
        // opened is reported and the scan goes on.
        return {};
    }
    return ParseProfileHeader(DecodeXmlText(f.readAll()));
}

// Expects each zip to hold an XML file of its own name and unpacks that one member beside the zip.
// Trouble with one zip is noted and the loop moves on; the notes are shown together at the end.
void TdmImportXMLCompanyProfile::UnzipProfiles(const QString& folder) {
    QStringList zips;
    ListFiles(&zips, folder, QStringLiteral("*.zip"));
    TZipServices* zip = ZipServices();
    // The service's own error display is turned off for the loop, so that the failures come as one
    // message, and its former setting is put back afterwards.
    const bool showErrors = zip->ShowErrors;
    zip->ShowErrors = false;
    QStringList problems;
    for (const QString& path : zips) {
        const QString name = shownName(path);
        // Dropping three characters keeps the dot: "carrier.zip" has 11, the first 8 are
        // "carrier.", and the member becomes "carrier.xml".
        const QString member = name.left(name.size() - 3) + QStringLiteral("xml");
        // The member name is taken as an entry mask by the service: a zip
        // whose own name holds mask characters is left alone.
        if (member.contains(u'*') || member.contains(u'?') || member.contains(u'[')) {
            problems.append(QStringLiteral("The zip file \"%1\" was not unpacked: its name "
                                           "holds wildcard characters.")
                                .arg(name));
            continue;
        }
        // The target is the zip's own folder, where ScanProfileFolder then looks for XML files.
        zip->SetUnzipFolder(QFileInfo(path).absolutePath());
        if (!zip->OpenArchive(path)) {
            problems.append(QStringLiteral("The zip file \"%1\" cannot be read.\n%2")
                                .arg(name, zip->Errors().join(u'\n')));
            continue;
        }
        // Asking first gives a zip without the expected member its own message, apart from one
        // whose unpacking fails.
        if (!zip->ArchiveContains(member))
            problems.append(QStringLiteral("The zip file \"%1\" does not hold \"%2\"; nothing "
                                           "was taken from it.")
                                .arg(name, member));
        else if (!zip->Unzip(member))
            problems.append(QStringLiteral("The zip file \"%1\" could not be unpacked.\n%2")
                                .arg(name, zip->Errors().join(u'\n')));
        // Reached for an archive that was opened, whether or not its member came out; one that
        // failed to open has already been skipped.
        zip->CloseArchive();
    }
    zip->ShowErrors = showErrors;
    if (!problems.isEmpty())
        report(problems.join(QStringLiteral("\n\n")));
}

void TdmImportXMLCompanyProfile::ScanProfileFolder(const QString& folder, MemTable& listing) {
    // Emptying comes before the folder check, so a blank folder name leaves an open listing
    // without rows and not the rows of the folder before.
    listing.emptyTable();
    if (!listing.isActive())
        listing.open();
    // An empty name would mean the working folder: nothing is listed.
    if (folder.trimmed().isEmpty())
        return;
    // Unpacking must come before the XML files are listed, or profiles that arrive zipped would be
    // missed until the next scan.
    UnzipProfiles(folder);
    QStringList files;
    ListFiles(&files, folder, QStringLiteral("*.xml"));
    const QDate today = QDate::currentDate();
    // Writes one text field of the row being added. A field the listing lacks is passed over, and
    // a value is cut to the field's size: with 128 characters for CARRIERNAME, a name of 140 keeps
    // its first 128. Size 0 means no cut.
    auto text = [&listing](const char* field, const QString& value) {
        Field* f = listing.findField(QLatin1String(field));
        if (f)
            f->setValue(f->size() > 0 ? value.left(f->size()) : value);
    };
    // Bound controls are cut off while rows are added, so the grid does not follow each append.
    // Both the normal path and the catch below must turn them on again.
    listing.disableControls();
    try {
        for (const QString& file : files) {
            const TProfileItems items = ScanProfileHeader(file);
            // An XML file whose header gives no carrier name is not treated as a profile and gets
            // no row.
            if (items.CarrierName.isEmpty())
                continue;
            listing.append();
            text("SELECTED", QStringLiteral("F"));
            text("NVRNUMBER", items.CarrierNumber);
            text("CARRIERNAME", items.CarrierName);
            text("FILENAME", file);
            // Without a valid run date PROFILEDATE stays null, and the dialog does not draw such a
            // row red.
            if (items.RunDate.isValid())
                listing.setValue(QStringLiteral("PROFILEDATE"), items.RunDate.startOfDay());
            text("MAJORVERSION", items.MajorVersion);
            text("MINORVERSION", items.MinorVersion);
            // IsImported asks the database once per listed file, so the status reflects the
            // imports stored at the time of the scan.
            text("STATUS", ProfileStatus(items, today, IsImported(file)));
            listing.post();
        }
    } catch (...) {
        listing.enableControls();
        throw;
    }
    // Reopening puts the rows in the listing's order.
    listing.close();
    listing.open();
    listing.enableControls();
    listing.first();
}

// Compares the name without its folder, which is what writeCompany stores. A file of the same name
// in another folder therefore counts as imported, and a renamed copy does not.
bool TdmImportXMLCompanyProfile::IsImported(const QString& fileName) {
    return db().exists(QStringLiteral("select 1 from PROFILE_COMPANIES where PROFILE_FILENAME = "
                                      "cast(:PROFILE_FILENAME as varchar(1024))"),
                       {{QStringLiteral("PROFILE_FILENAME"), shownName(fileName)}});
}

// ---- import

// A table written while the file streams: its insert, prepared once per
// import, the column bound to each parameter, and the first failure. A table
// that failed takes no more rows; the failure is reported once the file has
// been read, the tables taken in their writing order, so that a file's
// message does not depend on where in it the fault stands.
struct TdmImportXMLCompanyProfile::TableWriter {
    QString table;
    std::unique_ptr<Statement> insert;
    QStringList params;     // REVKEY, the key column, then the data columns
    QList<Column> columns;  // of each parameter
    int nextKey = 1;
    std::optional<QString> error;
};

namespace {

// An error that already names the file (the reader's): passed on as it is.
struct FileRefused {
    RavloError error;
};

// Where each value of a table row comes from: the slot of the element in the
// section's streamed values (-1 when the section has no such element).
QList<int> placesOf(const QStringList& elements, const QStringList& wanted) {
    // The result runs parallel to wanted: with elements A, B, C and wanted C, X it is 2, -1.
    QList<int> out;
    for (const QString& e : wanted) out.append(int(elements.indexOf(e)));
    return out;
}

// Puts streamed values into the order of a table's data columns. A place of -1 gives a null
// string, which convert turns into a database null, so a column whose element is absent from the
// section stays empty.
QList<QString> pick(const QList<QString>& values, const QList<int>& places) {
    QList<QString> out;
    out.reserve(places.size());
    for (const int s : places) out.append(s >= 0 ? values[s] : QString());
    return out;
}

}  // namespace

// Prepares the one insert that writeRow runs again for each row of the table. For key column K and
// data column A the text is "insert into T (REVKEY, K, A) values (:REVKEY, :K, :A)". Table and
// column names become part of the SQL, so they go through the database's checks first.
std::unique_ptr<TdmImportXMLCompanyProfile::TableWriter> TdmImportXMLCompanyProfile::makeWriter(
    const QString& table, const QString& keyColumn, int firstKey, const QStringList& dataColumns) {
    auto w = std::make_unique<TableWriter>();
    Database& d = db();
    w->table = d.checkedTable(table);
    w->nextKey = firstKey;
    const auto& cols = columnsOf(w->table);
    QStringList names;
    for (const QString& column : QStringList{QStringLiteral("REVKEY"), keyColumn} + dataColumns) {
        const QString name = d.checkedColumn(w->table, column);
        const auto c = cols.constFind(name.toUpper());
        // A mapped column the table lacks stops the import here, before the file is streamed.
        if (c == cols.constEnd())
            throw RavloError(QStringLiteral("%1 has no column %2.").arg(w->table, column));
        names.append(name);
        // params and columns must grow together: writeRow takes the name and the type of a
        // parameter by the same index.
        w->params.append(name.toUpper());
        w->columns.append(*c);
    }
    QStringList params;
    for (const QString& n : names) params.append(u':' + n);
    w->insert = std::make_unique<Statement>(
        d, QStringLiteral("insert into %1 (%2) values (%3)")
               .arg(w->table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    return w;
}

void TdmImportXMLCompanyProfile::writeRow(TableWriter& w, const QList<QString>& values) {
    // Keys count the rows in the order they are read, beginning at the writer's first key: from 1,
    // three rows get 1, 2 and 3.
    const int key = w.nextKey++;
    if (w.error)
        return;
    try {
        Statement& s = *w.insert;
        s.bind(w.params[0], convert(w.table, w.params[0], w.columns[0], m_key));
        s.bind(w.params[1], key);
        // The first two parameters are REVKEY and the row key, so value i belongs to parameter i +
        // 2: with data columns A and B, values[1] goes to params[3]. The values must come in the
        // order of makeWriter's dataColumns.
        for (qsizetype i = 0; i < values.size(); ++i)
            s.bind(w.params[i + 2], convert(w.table, w.params[i + 2], w.columns[i + 2], values[i]));
        s.execute();
    } catch (const RavloError& e) {
        // A refused value or a failed insert is kept as text and the stream goes on. An exception
        // of another type is not held back and ends the import at once.
        w.error = e.message();
    }
}

// Imports one file as a new review. Failure is signalled by an exception and success by true, with
// the new key in NewRevKey.
bool TdmImportXMLCompanyProfile::ImportProfile(const QString& fileName) {
    // Cleared first, so that after a failed import the key of an earlier one is not taken for this
    // one's.
    NewRevKey.clear();
    if (!Batch && ShowProgress) {
        m_progress = std::make_unique<TfrmProgress>();
        // The 12 steps are the two texts below, one for PROFILE_COMPANIES and one for each of the
        // nine tables listed further down: 2 + 1 + 9. A table whose section has no record does not
        // take its step.
        m_progress->Start(12, QStringLiteral("Importing Profiles ..."),
                          QStringLiteral("Initializing..."));
    }
    // Closes the window on each way out, exceptions included. In a batch the pointer is already
    // null and the reset does nothing.
    struct CloseProgress {
        std::unique_ptr<TfrmProgress>& p;
        ~CloseProgress() { p.reset(); }
    } closeProgress{m_progress};

    step(QStringLiteral("Scanning profile..."));
    m_fileName = fileName;
    m_census.clear();
    step(QStringLiteral("Reading Profile data..."));
    const QString shown = shownName(fileName);
    const TXMLTransformProviderEx provider = ProfileProvider();

    Database& d = db();
    // The review key has to exist before the stream starts, because rows written during it already
    // carry the key. UserCode, when set, stands in for the current transfer user.
    m_key = MakeReviewKeyForUser(d, !UserCode.isEmpty() ? UserCode : transfer::CurrentUserCode());
    try {
        // The writes of the import are made inside this callback. An exception leaves it before
        // commitRetaining is reached, so rows written ahead of a fault late in the file are not
        // committed.
        d.inSavepoint(QStringLiteral("PROFILE_IMPORT"), [&] {
            // The tables in their writing order, each with the section it
            // takes its rows from and the places of its values.
            struct Target {
                Section section;
                std::unique_ptr<TableWriter> writer;
                QList<int> places;
                bool vehicles = false;  // up to six rows per record
                QString step;           // shown before its first row is written
                bool started = false;
            };
            std::vector<Target> targets;
            // elements and sections run parallel to provider.Transforms, since the sink is told
            // just the index of a record's transform.
            QList<QStringList> elements;  // per transform, its values' elements
            QList<Section> sections;      // per transform
            for (const XtrTransform& t : provider.Transforms) {
                elements.append(t.valueElements());
                Section s = Section::Census;
                for (Section c : {Section::Census, Section::Crashes, Section::Inspections,
                                  Section::Ratings, Section::Enforcements, Section::Insurance})
                    if (SectionName(c) == t.name)
                        s = c;
                sections.append(s);
            }
            // A section without a transform has index -1, for which value() gives an empty list.
            // The places worked out from it are then all -1, and its columns get nulls.
            auto elementsOf = [&](Section s) { return elements.value(int(sections.indexOf(s))); };
            // Inspection vehicles: keys run over all inspections' vehicles.
            const InspectionVehicleMap& vehicleMap = InspectionVehicleSlots();
            QList<QList<int>> vehicleSlots;
            for (const QStringList& slotElements : vehicleMap.slotElements)
                vehicleSlots.append(placesOf(elementsOf(Section::Inspections), slotElements));
            // This order counts twice: tables that share a section get their rows for one record
            // in it, and after the stream the first table in it with a failure supplies the
            // message.
            for (const char* name :
                 {"PROFILE_CRASHES", "PROFILE_CRASHES_DRIVERS", "PROFILE_CRASHES_VEHICLES",
                  "PROFILE_INSPECTIONS", "PROFILE_INSPECTIONS_DRIVERS",
                  "PROFILE_INSPECTIONS_VEHICLES", "PROFILE_RATINGS", "PROFILE_ENFORCEMENTS",
                  "PROFILE_INSURANCE"}) {
                const QString table = QLatin1String(name);
                if (table == u"PROFILE_INSPECTIONS_VEHICLES") {
                    // The places stay empty here because this table takes them from vehicleSlots,
                    // one list per vehicle of an inspection.
                    targets.push_back({Section::Inspections,
                                       makeWriter(table, QStringLiteral("KEY_INSPECTION_VEHICLE"),
                                                  1, vehicleMap.columns),
                                       {},
                                       true,
                                       ImportStep(table)});
                    continue;
                }
                const ProfileTableMap& map = TableMap(table);
                // Both lists are filled in the same pass, so the place found for wanted[i] feeds
                // data column i.
                QStringList columns, wanted;
                for (const auto& [column, element] : map.columns) {
                    columns.append(column);
                    wanted.append(element);
                }
                targets.push_back(
                    {map.section, makeWriter(table, map.keyColumn, map.firstKey, columns),
                     placesOf(elementsOf(map.section), wanted), false, ImportStep(table)});
            }

            bool haveCensus = false;
            auto sink = [&](int transform, const QList<QString>& values) {
                const Section section = sections[transform];
                if (section == Section::Census) {
                    // The first census record is the carrier's.
                    if (!haveCensus) {
                        haveCensus = true;
                        step(ImportStep(QStringLiteral("PROFILE_COMPANIES")));
                        // The values are kept, not written, as writeCompany runs after the stream.
                        // Elements missing from the file are null here and are left out of the
                        // map.
                        for (qsizetype i = 0; i < values.size(); ++i)
                            if (!values[i].isNull())
                                m_census.insert(elements[transform][i], values[i]);
                    }
                    return;
                }
                // A record is offered to each table of its section, so one record can fill several
                // tables.
                for (Target& t : targets) {
                    if (t.section != section)
                        continue;
                    // Each table's step shows as its first row is read.
                    if (!t.started) {
                        t.started = true;
                        step(t.step);
                    }
                    if (!t.vehicles) {
                        writeRow(*t.writer, pick(values, t.places));
                        continue;
                    }
                    // A place of -1 reads as a null string, which counts as empty in the test
                    // below.
                    auto value = [&values](int slot) {
                        return slot >= 0 ? values[slot] : QString();
                    };
                    for (qsizetype n = 0; n < vehicleSlots.size(); ++n) {
                        const QList<int>& places = vehicleSlots[n];
                        // The first vehicle is written even when blank; a later one needs a
                        // company or a unit type. If the first is blank, the second has just a
                        // company and the third has neither, two rows are written.
                        if (n > 0 && value(places[vehicleMap.companyColumn]).isEmpty() &&
                            value(places[vehicleMap.unitTypeColumn]).isEmpty())
                            continue;
                        // The writer's key is not reset between inspections: three vehicles in the
                        // first and two in the second get keys 1 to 3 and 4 to 5.
                        writeRow(*t.writer, pick(values, places));
                    }
                }
            };
            try {
                provider.StreamRecords(fileName, sink);
                // The census may stand anywhere in the file, so its absence is known only once the
                // stream has ended.
                if (!haveCensus)
                    throw RavloError(
                        QStringLiteral("The file \"%1\" cannot be imported: it holds no carrier "
                                       "census (G_RPT_REG_CP_CENSUS_ID).")
                            .arg(shown));
            } catch (const RavloError& e) {
                // These messages already name the file. Wrapped in another type, they pass by the
                // RavloError handler below, which would put the name in front a second time. Table
                // failures do not come this way, because writeRow keeps them.
                throw FileRefused{e};
            }
            // Runs ahead of the check on the tables, so a fault in the company row is reported
            // before theirs. CreateReview reads this row back and needs it in place.
            writeCompany();
            for (const Target& t : targets)
                if (t.writer->error)
                    throw RavloError(*t.writer->error);
            // The progress window is closed before the review is built, though the import is still
            // inside its savepoint.
            m_progress.reset();
            CreateReview();
        });
        d.commitRetaining();
    } catch (const FileRefused& e) {
        throw e.error;
    } catch (const RavloError& e) {
        // Messages from conversions and the database speak of tables and values, so the file name
        // is added here.
        throw RavloError(
            QStringLiteral("The file \"%1\" cannot be imported: %2").arg(shown, e.message()));
    }
    // Set after the commit, so a key found here belongs to a review that was kept.
    NewRevKey = m_key;
    return true;
}

// Imports the files one after another, each with its own savepoint and commit, so a failure does
// not undo the files before it. The result pairs each failed file with its message and is empty
// when none failed. Afterwards NewRevKey belongs to the last file, and is empty if that one
// failed.
QList<std::pair<QString, QString>> TdmImportXMLCompanyProfile::ImportProfiles(
    const QStringList& fileNames) {
    // While the flag is set ImportProfile opens no progress window; the one below counts files in
    // place of steps.
    BatchScope batch(Batch);
    std::unique_ptr<TfrmProgress> progress;
    if (ShowProgress) {
        progress = std::make_unique<TfrmProgress>();
        progress->Start(int(fileNames.size()), QStringLiteral("Importing Profiles ..."),
                        QStringLiteral("Initializing..."));
    }
    QList<std::pair<QString, QString>> failed;
    for (const QString& file : fileNames) {
        if (progress)
            progress->SetMessage(file);
        try {
            ImportProfile(file);
        } catch (const RavloError& e) {
            failed.append({file, e.message()});
        } catch (const std::exception& e) {
            failed.append({file, QString::fromLocal8Bit(e.what())});
        }
        // Failed files are counted too, so the bar reaches its end.
        if (progress)
            progress->StepIt();
    }
    return failed;
}

// ---- writers

const QHash<QString, TdmImportXMLCompanyProfile::Column>& TdmImportXMLCompanyProfile::columnsOf(
    const QString& table) {
    // Columns are looked up once per table and kept for the life of the object. The returned
    // reference points into m_columns, and a later call that adds a table may move its contents,
    // so a caller must be done with it before asking for another table.
    auto it = m_columns.find(table);
    if (it != m_columns.end())
        return *it;
    // The condition is false for every row, so the query yields the names, types and sizes of the
    // columns without data.
    Query q(db(), QStringLiteral("select * from ") + db().checkedTable(table) +
                      QStringLiteral(" where 1 = 0"));
    q.open();
    QHash<QString, Column> cols;
    for (int i = 0; i < q.fieldCount(); ++i)
        cols.insert(q.field(i)->name().toUpper(), {q.field(i)->type(), q.field(i)->size()});
    q.close();
    return *m_columns.insert(table, cols);
}

QVariant TdmImportXMLCompanyProfile::convert(const QString& table, const QString& column,
                                             const Column& c, const QString& rawText) {
    const QString text = rawText.trimmed();
    // Blank text becomes null whatever the column type, so an empty element in a number or date
    // column is not an error.
    if (text.isEmpty())
        return {};
    // Throws, so the cases below go on only with a value that was read. For "abc" in a Float
    // column A of table T the message is: the value "abc" of T.A is not a number.
    auto refuse = [&](const char* what) {
        throw RavloError(QStringLiteral("the value \"%1\" of %2.%3 is not %4.")
                             .arg(rawText, table, column, QLatin1String(what)));
    };
    switch (c.type) {
        case ColumnType::Integer:
        case ColumnType::BigInt: {
            bool ok = false;
            // The whole text must be an integer: " 12 " passes because it was trimmed, while
            // "12.5" is refused and not rounded.
            const qlonglong n = text.toLongLong(&ok);
            if (!ok)
                refuse("a whole number");
            return n;
        }
        case ColumnType::Float: {
            bool ok = false;
            const double n = text.toDouble(&ok);
            if (!ok)
                refuse("a number");
            return n;
        }
        case ColumnType::DateTime:
        case ColumnType::Date: {
            const QDateTime d = parseDateText(text);
            if (!d.isValid())
                refuse("a date");
            return d;
        }
        default:
            // Text longer than its column is cut to fit.
            return c.size > 0 ? rawText.left(c.size) : rawText;
    }
}

// Writes a single row with a statement built for it, for the company, review and address rows; the
// section tables use writers instead. A column the table lacks is an error.
void TdmImportXMLCompanyProfile::insertRow(const QString& table,
                                           const QList<std::pair<QString, QVariant>>& values) {
    const auto& cols = columnsOf(table);
    QStringList names, params;
    Params bound;
    for (const auto& [column, value] : values) {
        const QString name = db().checkedColumn(table, column);
        const auto c = cols.constFind(name.toUpper());
        if (c == cols.constEnd())
            throw RavloError(QStringLiteral("%1 has no column %2.").arg(table, column));
        names.append(name);
        params.append(u':' + name);
        // Strings are converted to the column's type, cut to its size, and made null when blank.
        // Values of other types, such as the address keys, are bound as given, and an empty
        // QVariant stays null.
        bound.insert(name, value.typeId() == QMetaType::QString
                               ? convert(table, name, *c, value.toString())
                               : value);
    }
    db().execute(QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(db().checkedTable(table), names.join(QStringLiteral(", ")),
                          params.join(QStringLiteral(", "))),
                 bound);
}

// The columns of the table decide what is written, not the elements of the file. An element the
// file lacks gives null.
void TdmImportXMLCompanyProfile::writeCompany() {
    const QStringList known = censusElements();
    QList<std::pair<QString, QVariant>> row{{QStringLiteral("REVKEY"), m_key},
                                            {kFileNameColumn, shownName(m_fileName)}};
    for (const QString& column : db().columnNames(kCompanies)) {
        if (column == u"REVKEY" || column == kFileNameColumn)
            continue;
        // A column added to the table without a matching census element stops each import here; it
        // has to be added to CensusColumns as well.
        if (!known.contains(column))
            throw RavloError(
                QStringLiteral("the profile census has no element for the column %1.%2.")
                    .arg(kCompanies, column));
        QString value = m_census.value(column);
        // Quebec's old code, each state on its own.
        if (column == u"STATE" || column == u"MAIL_STATE")
            value = ModernState(value);
        row.append({column, value});
    }
    insertRow(kCompanies, row);
}

QVariant TdmImportXMLCompanyProfile::GetCompanyValue(const QString& revKey, const QString& column) {
    // Callers may write the name in either case and with outer spaces. After this it must equal a
    // census element or the file name column, so no other text gets into the select.
    const QString name = column.trimmed().toUpper();
    if (!censusElements().contains(name) && name != kFileNameColumn)
        throw RavloError(
            QStringLiteral("%1 is not a census column of %2.").arg(column, kCompanies));
    return db().value(QStringLiteral("select ") + db().checkedColumn(kCompanies, name) +
                          QStringLiteral(" from PROFILE_COMPANIES where REVKEY = :REVKEY"),
                      {{QStringLiteral("REVKEY"), revKey}});
}

// Builds the review from the rows just stored, not from the file, so it sees text already cut to
// the company columns and state codes already modernised. The company row and the section tables
// must have been written under m_key before.
void TdmImportXMLCompanyProfile::CreateReview() {
    Database& d = db();
    const Params key{{QStringLiteral("REVKEY"), m_key}};
    XtrRecord c;
    // Values that are null in the table become empty strings in this map; insertRow makes them
    // null again.
    for (const char* name : {"NVR_NUMBER",
                             "LEGAL_NAME",
                             "DBA_NAME",
                             "EIN",
                             "PHY_STATE_COUNTRY",
                             "MAIL_STATE_COUNTRY",
                             "STATE",
                             "MAIL_STATE",
                             "STREET",
                             "CITY",
                             "ZIP_CODE",
                             "PHONE",
                             "MAIL_STREET",
                             "MAIL_CITY",
                             "MAIL_ZIP_CODE",
                             "CARRIER_TYPE",
                             "CARRIER_OPERATION_DESC",
                             "SHIPPER_OPERATION_DESC",
                             "HAZMAT_C1",
                             "HAZMAT_S1"})
        c.insert(QLatin1String(name), GetCompanyValue(m_key, QLatin1String(name)).toString());
    auto nullIfEmpty = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    // Reads one value from the row whose key number is n. writeRow gave those numbers in file
    // order, so n picks a row by its position in its section.
    auto keyed = [&](const char* sql, int n) {
        Params p = key;
        p.insert(QStringLiteral("N"), n);
        return d.value(QLatin1String(sql), p);
    };

    // TAXTYPE is filled just when there is an EIN, so it and TAXID are either both set or both
    // null. ICC comes from the insurance row with key 1.
    QList<std::pair<QString, QVariant>> review{
        {QStringLiteral("REVKEY"), m_key},
        {QStringLiteral("FED_NUM"), c.value(QStringLiteral("NVR_NUMBER"))},
        {QStringLiteral("NAME_"), c.value(QStringLiteral("LEGAL_NAME"))},
        {QStringLiteral("NAME_DBA"), c.value(QStringLiteral("DBA_NAME"))},
        {QStringLiteral("ICC"),
         keyed("select DOCKET_NUMBER from PROFILE_INSURANCE where REVKEY = :REVKEY and "
               "KEY_INSURANCE = :N",
               1)
             .toString()},
        {QStringLiteral("TAXTYPE"),
         c.value(QStringLiteral("EIN")).isEmpty() ? QVariant() : QVariant(QStringLiteral("E"))},
        {QStringLiteral("TAXID"), c.value(QStringLiteral("EIN"))},
        {QStringLiteral("COUNTRY"), c.value(QStringLiteral("PHY_STATE_COUNTRY"))},
        {QStringLiteral("REVTYPE"), QStringLiteral("Z")},
        {QStringLiteral("S_COMPLETE"), QStringLiteral("I")}};
    // REVIEW has three numbered columns of each kind. For n = 2, PR_REV2 gets the review date of
    // rating 2 and PROSEC2 the closing date of enforcement 2; rows with higher keys are not
    // carried over.
    for (int n = 1; n <= 3; ++n) {
        review.append({QStringLiteral("PR_REV") + QString::number(n),
                       keyed("select REVIEW_DATE from PROFILE_RATINGS where REVKEY = :REVKEY and "
                             "KEY_RATING = :N",
                             n)});
        review.append({QStringLiteral("PROSEC") + QString::number(n),
                       keyed("select CLOSED_DATE from PROFILE_ENFORCEMENTS where REVKEY = :REVKEY "
                             "and KEY_ENFORCEMENT = :N",
                             n)});
    }
    // OperationMarks gives a flag for each REVIEW column it names: true is stored as "X", false as
    // null.
    const auto marks = OperationMarks(c);
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        review.append({it.key(), it.value() ? QVariant(QStringLiteral("X")) : QVariant()});
    // The review goes in ahead of the ADDRESSES rows that carry its REVKEY.
    insertRow(QStringLiteral("REVIEW"), review);

    // KEY_ADDRESS numbers addresses across all reviews: keys another program
    // took first meanwhile give way to the next.
    const QString physCountry = c.value(QStringLiteral("PHY_STATE_COUNTRY"));
    const QString mailCountry = c.value(QStringLiteral("MAIL_STATE_COUNTRY"));
    InsertWithNextKey(
        d, QStringLiteral("KEY_ADDRESS"),
        [&d](const QVariantList& taken) { return TdmRavloFrm::NextAddressKey(d, taken); },
        [&](const QVariant& key) {
            // One number serves both rows: if it is 500, the physical address gets 500 and the
            // mailing address 501.
            const int addressKey = key.toInt();
            insertRow(QStringLiteral("ADDRESSES"),
                      {{QStringLiteral("KEY_ADDRESS"), addressKey},
                       {QStringLiteral("KEY_ADDRESS_TYPE"), 1},
                       {QStringLiteral("REVKEY"), m_key},
                       {QStringLiteral("STREET"), c.value(QStringLiteral("STREET"))},
                       {QStringLiteral("CITY"), c.value(QStringLiteral("CITY"))},
                       {QStringLiteral("STATE"),
                        StateForCountry(physCountry, c.value(QStringLiteral("STATE")))},
                       {QStringLiteral("ZIP_CODE"), c.value(QStringLiteral("ZIP_CODE"))},
                       {QStringLiteral("COUNTRY"), physCountry},
                       {QStringLiteral("PHONE_MAIN"),
                        nullIfEmpty(PhoneMain(c.value(QStringLiteral("PHONE"))))}});
            // The mailing address is type 2 and takes the MAIL_ values; no phone number is given
            // for it.
            insertRow(QStringLiteral("ADDRESSES"),
                      {{QStringLiteral("KEY_ADDRESS"), addressKey + 1},
                       {QStringLiteral("KEY_ADDRESS_TYPE"), 2},
                       {QStringLiteral("REVKEY"), m_key},
                       {QStringLiteral("STREET"), c.value(QStringLiteral("MAIL_STREET"))},
                       {QStringLiteral("CITY"), c.value(QStringLiteral("MAIL_CITY"))},
                       {QStringLiteral("STATE"),
                        StateForCountry(mailCountry, c.value(QStringLiteral("MAIL_STATE")))},
                       {QStringLiteral("ZIP_CODE"), c.value(QStringLiteral("MAIL_ZIP_CODE"))},
                       {QStringLiteral("COUNTRY"), mailCountry}});
        });
}

// Created at the first call and kept until the program ends. It is given no database, so db() uses
// AppDatabase, and callers share its callbacks, UserCode and NewRevKey.
TdmImportXMLCompanyProfile* dmImportXMLCompanyProfile() {
    static TdmImportXMLCompanyProfile* instance = new TdmImportXMLCompanyProfile;
    return instance;
}
