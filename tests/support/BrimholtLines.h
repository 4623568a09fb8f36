#pragma once

#include <QByteArray>
#include <QHash>

#include "exchange/brimholt/BrimholtImport.h"
#include "exchange/brimholt/TBrimholtData.h"

// Lines of a Brimholt extract for tests: a line of a layout whose field n
// holds the letter of n (A for 1, B for 2, ...) across its width, with values
// set for chosen fields.
inline QByteArray line(const TBrimholtLayout& layout, const QHash<int, QByteArray>& values = {}) {
    QByteArray out;
    int n = 1;
    for (const TBrimholtField& f : layout.fields()) {
        QByteArray v =
            values.contains(n) ? values.value(n) : QByteArray(f.width, char('A' + (n - 1) % 26));
        out += v.leftJustified(f.width, ' ', true);
        ++n;
    }
    return out;
}

// The census line of a test carrier.
inline QByteArray census(const QByteArray& key, const QByteArray& number, const QByteArray& name,
                         QHash<int, QByteArray> more = {}) {
    more.insert(1, key);
    more.insert(2, number);
    more.insert(10, name);
    return line(brimholt::CensusLayout(), more);
}
