// vaultload [ARCHIVE]: restores the database from a backup archive.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "vaultload: the restore engine is not available in this build.\n");
    return 1;
}
