#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

// The carrier extracts of the state inspection system Brimholt: sets of
// fixed-width text files, census files ("cencr1.dat" to "cencr5.dat") and
// complaint files ("comtrn1.dat" to "comtrn4.dat"). The reader loads one set
// from a folder into memory; plain code without database access.
//
// A record is one line: fields are cut from it by the byte widths of its
// file's layout and never read past the line's end (missing fields are empty,
// a CR before the line feed is dropped). Text is Windows-1252 and is decoded
// when a field is asked for. Fields keep their blanks, except the
// telephone-style ones, which get a blank after their 10th character.

// One field of a record layout: its width in bytes and how it is kept.
struct TBrimholtField {
    int width;
    bool kept = true;    // false: read and dropped
    bool phone = false;  // telephone-style: a blank after the 10th character
};

// A record layout: its fields in order, and where each kept field starts.
class TBrimholtLayout {
public:
    TBrimholtLayout(std::initializer_list<std::pair<int, int>> runs,
                    std::initializer_list<int> dropped = {},
                    std::initializer_list<int> phones = {});
    // Fields in the file's numbering (1 = first), with their widths.
    const std::vector<TBrimholtField>& fields() const { return m_fields; }
    int keptCount() const { return int(m_starts.size()); }
    int width() const { return m_width; }
    // Byte offset and field of the kept field at index.
    int start(int kept) const { return m_starts[size_t(kept)]; }
    const TBrimholtField& keptField(int kept) const {
        return m_fields[size_t(m_kept[size_t(kept)])];
    }

private:
    std::vector<TBrimholtField> m_fields;
    std::vector<int> m_starts;
    std::vector<int> m_kept;  // index into m_fields of each kept field
    int m_width = 0;
};

namespace brimholt {
// Memory for the reader's large arrays, reused from one load to the next
// (see TBrimholtData.cpp): fresh pages cost far more than the work done in
// them. TakeSpare throws std::bad_alloc when there is none.
void* TakeSpare(size_t bytes);
void GiveSpare(void* data, size_t bytes);

template <typename T>
struct SpareAllocator {
    using value_type = T;
    SpareAllocator() = default;
    template <typename U>
    SpareAllocator(const SpareAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(TakeSpare(n * sizeof(T))); }
    void deallocate(T* data, size_t n) { GiveSpare(data, n * sizeof(T)); }
    template <typename U>
    bool operator==(const SpareAllocator<U>&) const {
        return true;
    }
};
template <typename T>
using SpareVector = std::vector<T, SpareAllocator<T>>;

// The layouts of the extract's files.
const TBrimholtLayout& CensusLayout();            // "cencr1.dat": 116 fields, 1041 bytes
const TBrimholtLayout& CargoLayout();             // "cencr2.dat"
const TBrimholtLayout& CarrierClassLayout();      // "cencr3.dat"
const TBrimholtLayout& HazmatLayout();            // "cencr4.dat"
const TBrimholtLayout& ReviewLayout();            // "cencr5.dat": 34 fields, 142 bytes
const TBrimholtLayout& ComplaintHeaderLayout();   // first line of "comtrn1.dat"
const TBrimholtLayout& ComplaintLayout();         // "comtrn1.dat": 58 fields, 697 bytes
const TBrimholtLayout& ComplaintDetailLayout();   // "comtrn3.dat"
const TBrimholtLayout& ComplaintSummaryLayout();  // "comtrn4.dat"

// Date and time of text: false for empty text or text that is not a date
// (MM/DD/YYYY, with or without a time, or ISO "YYYY-MM-DD").
bool TryParseDateTime(const QString& text, QDateTime& value);
}  // namespace brimholt

// A record of kept fields, numbered from 0: one line of a file, cut by its
// layout when a field is read. An empty record outside a list's range.
class TBrimholtRecord {
public:
    TBrimholtRecord() = default;
    TBrimholtRecord(std::shared_ptr<const QByteArray> file, int start, int length,
                    const TBrimholtLayout* layout);
    // The number of kept fields of the layout (0 for an empty record).
    int count() const { return m_layout ? m_layout->keptCount() : 0; }
    // The kept field at index; empty outside the record or past the line.
    QString operator[](int index) const;
    // The raw bytes of the line (without its line end).
    QByteArray line() const;

private:
    std::shared_ptr<const QByteArray> m_file;
    int m_start = 0;
    int m_length = 0;
    const TBrimholtLayout* m_layout = nullptr;
};

// The child rows of one record, in file order: a run of the rows that one
// file holds for it. Copies share the rows.
class TBrimholtRows {
public:
    struct Table;  // the rows of one file

    TBrimholtRows() = default;
    TBrimholtRows(std::shared_ptr<const Table> table, int first, int count);
    int size() const { return m_count; }
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The row at index; an empty record outside the range.
    TBrimholtRecord value(int index) const;
    TBrimholtRecord operator[](int index) const { return value(index); }

    class const_iterator {
    public:
        using value_type = TBrimholtRecord;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const TBrimholtRows* rows, int index) : m_rows(rows), m_index(index) {}
        TBrimholtRecord operator*() const { return m_rows->value(m_index); }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++m_index;
            return was;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        const TBrimholtRows* m_rows = nullptr;
        int m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }

private:
    std::shared_ptr<const Table> m_table;
    int m_first = 0;
    int m_count = 0;
};

using TCensNatl = TBrimholtRecord;
using TCensCargo = TBrimholtRecord;
using TCensCarrierClass = TBrimholtRecord;
using TCensHazmat = TBrimholtRecord;
using TCensReview = TBrimholtRecord;
using TComplaint = TBrimholtRecord;

// One census record and its child rows.
class TCensusData {
public:
    TCensNatl Natl;
    TBrimholtRows Cargo;
    TBrimholtRows Classes;
    TBrimholtRows Hazmat;
    TBrimholtRows Reviews;

    QString Key() const { return Natl[0]; }
    // A field by the census file's own numbering (1 to 116); field 13 is not
    // kept and reads empty.
    QString Field(int number) const;
    TCensCargo CargoAt(int i) const { return Cargo.value(i); }
    TCensCarrierClass ClassAt(int i) const { return Classes.value(i); }
    TCensHazmat HazmatAt(int i) const { return Hazmat.value(i); }
    TCensReview ReviewAt(int i) const { return Reviews.value(i); }
};

// One complaint with its text and detail rows.
class TComplaintData {
public:
    TComplaint Complaint;
    QList<std::pair<QString, QString>> Texts;  // key, text
    TBrimholtRows Details;

    QString Key() const { return Complaint[0]; }
};

class TBrimholtData {
public:
    QString Name;
    QString Header1, Header2, Header3;

    // 0 loaded, 1 the folder text is empty, 2 "cencr1.dat" or "comtrn1.dat"
    // is missing or a census file could not be read, 4 a complaint file
    // could not be opened, 5 a file is no text extract (UTF-16, NUL bytes,
    // binary data): LoadError then names the file and its first bad line and
    // nothing is kept. For codes 2 and 4, LoadError names the file missing or
    // unread. Empties the object first. File names are matched
    // without regard to case.
    int LoadFromFolder(const QString& folder, const QString& name);
    QString LoadError;
    void Clear();

    int CensusCount() const { return int(m_census.size()); }
    const TCensusData* Census(int index) const;   // null outside the range
    int IndexOfCensus(const QString& key) const;  // trimmed, first match, -1 when none

    int ComplaintCount() const { return int(m_complaints.size()); }
    const TComplaintData* Complaint(int index) const;
    int IndexOfComplaint(const QString& key) const;

    const QList<TBrimholtRecord>& Summary() const { return m_summary; }

private:
    brimholt::SpareVector<TCensusData> m_census;
    brimholt::SpareVector<TComplaintData> m_complaints;
    QList<TBrimholtRecord> m_summary;
};
