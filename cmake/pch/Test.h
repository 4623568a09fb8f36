// Precompiled once for every test program. Qt Test's own headers, not the
// <QtTest> module header: that one brings in every header of Qt Core, which
// makes the precompiled header that each test program loads a third larger.
#pragma once

#include "App.h"

#include <QSignalSpy>
#include <QTest>
