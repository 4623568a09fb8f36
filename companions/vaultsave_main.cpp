// vaultsave [ARCHIVE]: backs the database up into a zip archive of XML packets.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "vaultsave: the backup engine is not available in this build.\n");
    return 1;
}
