#include "platform/io/DateWindow.h"

int ExpandTwoDigitYear(int twoDigitYear, int currentYear, int window) {
    const int first = currentYear - window;
    int year = first / 100 * 100 + twoDigitYear % 100;
    if (year < first)
        year += 100;
    return year;
}
