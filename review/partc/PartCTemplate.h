#pragma once

#include <QString>

namespace partc {

// The text the Part C remarks start from: the sections of an investigative
// report, each with what belongs there ("[REQUIRED]" or "[SUGGESTED]") and
// the prompts to fill in. Lines end in "\r\n", as the stored remarks do.
QString TemplateText();

}  // namespace partc
