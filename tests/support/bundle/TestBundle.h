// Included before every test file of a test bundle (tests/CMakeLists.txt): a
// bundle compiles several tst_*.cpp files as one unit and links them into one
// program, which runs the test class of the file whose program name it was
// started under (build/bin/tst_<name> is a link to the bundle).
//
// Qt Test's QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN all expand
// to QTEST_MAIN_WRAPPER, which writes main(). Here it writes the same body as
// a function of the file and registers that with the bundle's main, so each
// macro keeps its application object and attributes.
#pragma once

namespace ravlo::testbundle {

using Main = int (*)(int argc, char* argv[]);

// Registers the main function of the test file `file` (its __FILE__).
bool add(const char* file, Main main);

}  // namespace ravlo::testbundle

// The bundle's main (TestBundle.cpp) needs only the above: Qt Test's headers
// would cost it seconds.
#ifndef RAVLO_TEST_BUNDLE_MAIN
#include <QTest>

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                \
    static int ravloTestMain_##TestObject(int argc, char* argv[]) {        \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                            \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__                                                        \
        TestObject tc;                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                         \
        return QTest::qExec(&tc, argc, argv);                              \
    }                                                                      \
    [[maybe_unused]] static const bool ravloTestAdded_##TestObject =       \
        ravlo::testbundle::add(__FILE__, ravloTestMain_##TestObject);
#endif
