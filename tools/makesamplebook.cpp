/*
 * Writes the sample book to the single path given as argument and prints that path, or reports a
 * failure on standard error and tells by the exit status whether something already stands there.
 */
#include "tools/samplebook.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int kFailed = 1;
constexpr int kExists = 2;

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fputs("usage: orsavine-samplebook <path>\n"
                   "Writes a sample book file at <path>, which must not exist yet.\n",
                   stderr);
        return kFailed;
    }
    const QString path = QFile::decodeName(argv[1]);
    QString error;
    if (!writeSampleBook(path, &error)) {
        std::fprintf(stderr, "orsavine-samplebook: %s\n", qPrintable(error));
        const QFileInfo target(path);
        // exists() follows links, so a dangling link is seen only by isSymLink().
        return target.exists() || target.isSymLink() ? kExists : kFailed;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
