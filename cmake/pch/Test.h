// Precompiled once for every test program.
#pragma once

#include "App.h"

#include <QtTest>
