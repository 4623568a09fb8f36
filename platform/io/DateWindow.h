#pragma once

// Two-digit years typed into date fields fall into the hundred years that
// begin TwoDigitYearWindow years before the current year (with 2010: 15 to 99
// are 1915 to 1999, 00 to 14 are 2000 to 2014).
constexpr int TwoDigitYearWindow = 95;

int ExpandTwoDigitYear(int twoDigitYear, int currentYear, int window = TwoDigitYearWindow);
