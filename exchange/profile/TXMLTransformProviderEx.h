#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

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
};

// A record: element name -> text (missing elements are absent).
using XtrRecord = QHash<QString, QString>;

// Turns an XML file into records by mapping tables (XtrTransform), one pass
// over the file for all of them. The file is decoded as UTF-8 when it says so
// (or has a UTF-8 byte order mark) and as Windows-1252 otherwise. Anything
// unsound (not well-formed, another root, a NUL byte) throws RavloError
// naming the file; nothing is returned from a file that fails.
class TXMLTransformProviderEx {
public:
    // The root element the file must have; empty accepts any.
    QString RootElement;
    QList<XtrTransform> Transforms;

    // Records per transform name. With no file name, nothing.
    QHash<QString, QList<XtrRecord>> GetRecords(const QString& xmlDataFile) const;
    // The same over bytes already read; fileName names them in messages.
    QHash<QString, QList<XtrRecord>> ReadRecords(const QByteArray& bytes,
                                                 const QString& fileName) const;
};

// The text of an XML file's bytes: UTF-8 when it carries a UTF-8 byte order
// mark or declares encoding "UTF-8" and is valid UTF-8; Windows-1252 otherwise.
QString DecodeXmlText(const QByteArray& bytes);
