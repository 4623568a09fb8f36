#pragma once

#include <QString>

// The file called name in folder, matched without regard to case (files that
// come from other systems are named in any case): the exact name when it
// exists, else the first entry that matches; empty when none does.
QString FindFileAnyCase(const QString& folder, const QString& name);
