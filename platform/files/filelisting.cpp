#include "platform/files/filelisting.h"

#include "platform/files/filenames.h"
#include "platform/files/naturalorder.h"

#include <filesystem>
#include <system_error>

namespace tk {

namespace {

// Wildcard match of a case-folded name against one case-folded pattern. On a mismatch the
// last "*" takes one more character, so the match never backtracks further than that.
bool wildcardMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype star = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            starName = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

FilePattern::FilePattern(const QString &pattern)
{
    for (const QString &piece : pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (trimmed == u"*.*")
            m_everything = true;
        else if (!trimmed.isEmpty())
            m_folded.append(trimmed.toCaseFolded());
    }
}

bool FilePattern::matches(const QString &name) const
{
    if (m_everything)
        return true;
    if (m_folded.isEmpty())
        return false;
    const QString folded = name.toCaseFolded();
    for (const QString &pattern : m_folded) {
        if (wildcardMatch(folded, pattern))
            return true;
    }
    return false;
}

QStringList listFiles(const QString &folder, const QString &pattern)
{
    namespace fs = std::filesystem;
    const FilePattern filePattern(pattern);
    QStringList names;
    if (folder.isEmpty())
        return names;

    std::error_code error;
    fs::directory_iterator entries(toFileName(folder).toStdString(), error);
    // Errors end the listing quietly: an unreadable folder lists nothing, and one that fails
    // part way lists what was read.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string bytes = entries->path().filename().native();
        if (bytes.empty() || bytes.front() == '.')
            continue;
        // The type read with the folder saves a stat() per file; links are followed.
        std::error_code typeError;
        if (!entries->is_regular_file(typeError))
            continue;
        const QString name = fromFileName(QByteArray::fromStdString(bytes));
        if (filePattern.matches(name))
            names.append(name);
    }
    naturalSort(names);
    return names;
}

} // namespace tk
