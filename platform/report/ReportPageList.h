#pragma once

#include <QString>
#include <vector>

// Pages to print as typed by the user: numbers and ranges separated by
// commas ("1,3-5"). Returns the page numbers (from 1) in the order given,
// each once; an empty text gives no pages (meaning all). Throws RavloError
// naming the faulty part of a text that is not such a list.
std::vector<int> parsePageList(const QString& text);
