// The main function of a test bundle (TestBundle.h): picks the test file by
// the name the program was started under.
#define RAVLO_TEST_BUNDLE_MAIN
#include "TestBundle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;  // tst_<name>, from the file's name
    std::string top;   // the file's top folder under tests/
    ravlo::testbundle::Main main;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> all;
    return all;
}

// A program name that stands in two folders takes its top folder as a suffix
// (tests/CMakeLists.txt): tests/review/tst_gallery.cpp runs as tst_gallery_review.
const Entry* find(const std::string& program) {
    for (const Entry& e : entries()) {
        if (program == e.name || program == e.name + "_" + e.top)
            return &e;
    }
    return nullptr;
}

}  // namespace

bool ravlo::testbundle::add(const char* file, Main main) {
    std::string path(file);
    const std::string dir(RAVLO_TESTS_DIR "/");
    if (path.compare(0, dir.size(), dir) == 0)
        path.erase(0, dir.size());
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.rfind('.'));
    entries().push_back({name, path.substr(0, path.find('/')), main});
    return true;
}

int main(int argc, char* argv[]) {
    const char* slash = std::strrchr(argv[0], '/');
    const Entry* entry = find(slash ? slash + 1 : argv[0]);
    // A test that starts its own program again gets the bundle's path
    // (/proc/self/exe resolves the link): the name it ran as goes along.
    const char* carried = std::getenv("RAVLO_TEST_PROGRAM");
    if (!entry && carried)
        entry = find(carried);
    if (!entry) {
        std::fprintf(stderr, "%s holds these tests; run one through its link in this folder:\n",
                     argv[0]);
        for (const Entry& e : entries())
            std::fprintf(stderr, "  %s (tests/%s)\n", e.name.c_str(), e.top.c_str());
        return 2;
    }
    setenv("RAVLO_TEST_PROGRAM", entry->name.c_str(), 1);
    return entry->main(argc, argv);
}
