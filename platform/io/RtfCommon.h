#pragma once

// What the RTF reader and writer must agree on for a document to survive a
// round trip unchanged.

// Indents are twips in RTF and pixels at 96 pixels an inch in a document.
inline constexpr int kRtfTwipsPerPixel = 15;
// Room for the bullet of a list item; the hanging first-line indent that
// producers write for it.
inline constexpr int kRtfBulletHang = 360;

// Characters that are not text: control characters other than tab, object
// and frame marks, non-characters. Neither side lets them through.
inline constexpr bool rtfDropsChar(char16_t u) {
    return (u < 0x20 && u != '\t') || u == 0xFFFC || (u >= 0xFDD0 && u <= 0xFDEF) || u == 0xFFFE ||
           u == 0xFFFF;
}
