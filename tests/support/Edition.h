#pragma once

#include "app/data/RavloGlobals.h"

#include <QString>

// Runs the library as one edition for the life of the scope, then as before, so that a table's
// rows check the public and the agency edition in one test program.
class EditionScope {
public:
    explicit EditionScope(bool publicEdition) : m_before(PublicEdition()) {
        SetPublicEditionForTests(publicEdition);
    }
    ~EditionScope() { SetPublicEditionForTests(m_before); }
    EditionScope(const EditionScope&) = delete;
    EditionScope& operator=(const EditionScope&) = delete;

private:
    bool m_before;
};

// Both editions, for a loop that adds a row per edition; the name starts the row's tag.
inline constexpr bool kEditions[] = {true, false};
inline QString EditionName(bool publicEdition) {
    return publicEdition ? QStringLiteral("public") : QStringLiteral("agency");
}
