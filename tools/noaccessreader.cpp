// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/accessreader.h"

#include "tools/inputfile.h"

using namespace Qt::StringLiterals;

// A build without libmdb: every Access file gets the way to convert it elsewhere.

namespace {

const QString kNotInThisBuild =
    u"this build of Orsavine cannot convert Access files; on a computer whose Orsavine can, "
    "convert it with \"orsavine-book import-access FILE OUT\" and put OUT in its place"_s;

} // namespace

// Empty, but a complete type: unique_ptr needs one where the constructor and destructor are
// defined.
struct AccessFile::Handle
{
};

AccessFile::AccessFile(std::unique_ptr<Handle> handle)
    : m_handle(std::move(handle))
{}

AccessFile::~AccessFile() = default;

// Gives no object in either case. The file is checked first, so that a wrong path gets its own
// reason and only a readable file is answered with kNotInThisBuild.
std::unique_ptr<AccessFile> AccessFile::open(const QString &path, QString *error)
{
    if (checkInputFile(path, true, error))
        *error = kNotInThisBuild;
    return nullptr;
}

QStringList AccessFile::tableNames() const
{
    return {};
}

bool AccessFile::readTable(const QString &, AccessTable &, QString *error)
{
    *error = kNotInThisBuild;
    return false;
}
