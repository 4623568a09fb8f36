#pragma once

#include <QString>

class Field;

// Why a typed text does not fit a text field of a fixed size ("... for field
// '<name>' ..."), or an empty text when it fits. The database would refuse
// it only when the row is posted, in its own words and without the field;
// controls that do not cap the length themselves (memos, editable lists,
// grid cells) check here before the field takes the text.
QString TextTooLong(const Field* field, const QString& text);
