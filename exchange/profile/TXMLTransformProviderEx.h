#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QIODevice;

// One value of a record: the element that holds it and the characters kept.
struct XtrColumn {
    QString element;
    int width = 0;
};

// How one section of an XML file becomes rows: the records are the
// recordElement children of the first groupElement found (at any depth below
// the root; an empty group means the root itself), each value the text of a
// direct child of the record, cut to its width. groupColumns are read from
// the group element directly and given to every record of it.
struct XtrTransform {
    QString name;
    QString groupElement;
    QString recordElement;
    QList<XtrColumn> columns;
    QList<XtrColumn> groupColumns;

    // The elements of a streamed record's values in order: the columns', then
    // those of the group columns that no column shares.
    QStringList valueElements() const;
};

// A record: element name -> text (missing elements are absent).
using XtrRecord = QHash<QString, QString>;

// A streamed record: the transform's index in Transforms and its values in
// the order of XtrTransform::valueElements(); a missing element is a null
// string, a present empty one an empty string that is not null.
using XtrRecordSink = std::function<void(int transform, const QList<QString>& values)>;

// Turns an XML file into records by mapping tables (XtrTransform), one pass
// over the file for all of them. The file is decoded as UTF-8 when it says so
// (or has a UTF-8 byte order mark) and as Windows-1252 otherwise. Anything
// unsound (not well-formed, another root, a NUL byte) throws RavloError
// naming the file.
class TXMLTransformProviderEx {
public:
    // The root element the file must have; empty accepts any.
    QString RootElement;
    QList<XtrTransform> Transforms;

    // Hands each record to sink as soon as it is complete, in file order,
    // holding no more than the record being read: the file is read in pieces.
    // The records of a transform with group columns wait for their group to
    // close (its values may follow them). Before the first record the file is
    // checked for NUL bytes (and for valid UTF-8 when it would be read so);
    // an XML fault is found where it stands, so records before it have been
    // handed over when it throws: a caller that must not keep part of a file
    // undoes what it did with them.
    void StreamRecords(const QString& xmlDataFile, const XtrRecordSink& sink) const;
    // The same over a device open for reading (read from its start; it must
    // be able to go back there); fileName names it in messages.
    void StreamRecords(QIODevice& device, const QString& fileName, const XtrRecordSink& sink) const;

    // Records per transform name. With no file name, nothing. Nothing is
    // returned from a file that fails.
    QHash<QString, QList<XtrRecord>> GetRecords(const QString& xmlDataFile) const;
    // The same over bytes already read; fileName names them in messages.
    QHash<QString, QList<XtrRecord>> ReadRecords(const QByteArray& bytes,
                                                 const QString& fileName) const;
};

// The text of an XML file's bytes: UTF-8 when it carries a UTF-8 byte order
// mark or declares encoding "UTF-8" and is valid UTF-8; Windows-1252 otherwise.
QString DecodeXmlText(const QByteArray& bytes);
