#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

#include "platform/db/DbTypes.h"

class Database;
class Dataset;
class QIODevice;
class MemTable;
class Statement;

// One field definition of a data packet: its name, how its values travel
// (type word, subtype, width) and the type its values take in memory.
struct PacketField {
    QString name;
    ColumnType type = ColumnType::Text;
    QString typeWord;  // "string", "i4", "r8", "dateTime", "bin.hex", ...
    QString subtype;   // "Text", "Binary", "FixedChar", "Money", ... or empty
    int width = 0;     // characters of a string, digits of a fixed-point number
    int decimals = 0;  // of a fixed-point number
    bool required = false;
    bool readOnly = false;
    // The attributes of each PARAM element inside the definition, in order.
    QList<QList<std::pair<QString, QString>>> paramElements;
    // The dataset column the field was made from (scale, database type,
    // origin), kept in memory for a memory table filled from the packet; not
    // written. Type Unknown for a packet read from a file.
    ColumnInfo column;

    // "fixed" and "fixedFMT": values are exact decimals (Decimal), not doubles.
    bool isFixedPoint() const;

    // The definition our datasets write for a column of this type.
    static PacketField forColumn(const QString& name, ColumnType type, int width = 0,
                                 bool smallInt = false, bool required = false);
};

// The XML data packet in which whole tables travel between installations:
// field definitions followed by the rows, one ROW element per row whose
// attributes are the non-null values. Reads both variants (UTF-8 and plain,
// where characters beyond ASCII travel as character references) and packets
// that still carry a change log; writes either variant.
//
// Row values have the type of their field: QString (text, memo), int, qlonglong,
// double (Decimal for fixed-point fields), QDateTime (wall-clock, see
// wallClockDateTime), QDate, QTime, bool, QByteArray (binary); null when absent.
class DataPacket {
public:
    enum class Variant { Utf8, Plain };

    QList<PacketField> fields;
    QList<QVariantList> rows;
    // Attributes of the PARAMS elements in order, without the change log. A name
    // that comes again starts another PARAMS element when written.
    QList<std::pair<QString, QString>> params;

    int fieldIndex(const QString& name) const;  // -1 when absent

    // The data fields and the visible rows of an open dataset; the dataset
    // does not move. A memory table filled from a packet gives back that
    // packet's field definitions.
    static DataPacket fromDataset(const Dataset& ds);
    // Defines the fields of a closed memory table and fills it with the rows;
    // what it held before is dropped. The table is left open on its first row
    // and keeps the field definitions for writing it again.
    void fillMemTable(MemTable& table) const;

    QByteArray toXml(Variant variant = Variant::Utf8) const;
    // Throws RavloError naming the file when it cannot be written.
    void save(const QString& fileName, Variant variant = Variant::Utf8) const;
    // The same file as fromDataset(ds) with these params would save, written
    // straight from the dataset's rows (no copy of them is made).
    static void saveDataset(const Dataset& ds, const QString& fileName,
                            const QList<std::pair<QString, QString>>& params,
                            Variant variant = Variant::Utf8);

    // Throws RavloError naming source and the fault for anything that is not
    // a whole, well-formed packet of known field types.
    static DataPacket fromXml(const QByteArray& xml, const QString& sourceName);
    static DataPacket load(const QString& fileName);
    // Reads the packet in fileName as load() does, but hands its rows to sink
    // in batches of up to batchSize, in order, instead of holding them all:
    // the packet given to sink carries the fields, the parameters and the
    // batch's rows. sink is not called for a packet without rows. A packet
    // with a change log is read whole first (its edits may move rows). A fault
    // throws as load() does, after the batches before it were handed over.
    // The batch is sink's to change or take from.
    using RowSink = std::function<void(const DataPacket& batch)>;
    using BatchSink = std::function<void(DataPacket& batch)>;
    static void loadInBatches(const QString& fileName, const BatchSink& sink, int batchSize = 2000);
    // A packet read as loadInBatches reads it, from the moment this is made:
    // text gives the packet's whole text and is called on the reading thread
    // (a fault it throws reaches takeAll); sourceName names the packet in
    // messages. A few batches are read ahead of the taker. Made and dropped
    // without takeAll, the reading is called off.
    class BatchReader {
    public:
        BatchReader(std::function<QByteArray()> text, QString sourceName, int batchSize = 2000);
        ~BatchReader();
        BatchReader(const BatchReader&) = delete;
        BatchReader& operator=(const BatchReader&) = delete;
        // Hands every batch to sink as loadInBatches does; once only.
        void takeAll(const BatchSink& sink);

    private:
        struct Impl;
        std::unique_ptr<Impl> d;
    };

    // ---- writing straight from a select statement
    // The same file as saveDataset would save for a query over the executed
    // select statement s (whose cursor it walks to the end), written as the
    // rows come: neither the rows nor the whole text are held. Only a text
    // column of unknown width (which takes the width of its longest value)
    // makes it read the rows first.
    static void saveStatement(Statement& s, const QString& fileName,
                              const QList<std::pair<QString, QString>>& params,
                              Variant variant = Variant::Utf8);
    // The same text written into out (open for writing; the caller closes
    // it), for a file that is only a step on the way, such as a packet that is
    // zipped next: nothing is synced to disk. A fault of out throws.
    static void saveStatement(Statement& s, QIODevice& out,
                              const QList<std::pair<QString, QString>>& params,
                              Variant variant = Variant::Utf8);
    // The same text as saveStatement gives for sql (a select without
    // parameters, run in db's default transaction), written into out: the
    // rows are fetched on the caller's thread while another thread makes
    // their text from the fetched bytes and writes it. Both a fault of the
    // database and one of out throw here, after the other thread ended.
    static void saveSelect(Database& db, const QString& sql, QIODevice& out,
                           const QList<std::pair<QString, QString>>& params,
                           Variant variant = Variant::Utf8);
};
