#pragma once
// Small folder trees for the grid search, written into a temporary folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>

namespace velamira {

class GridTree {
public:
    QString path() const { return dir_.path(); }
    QString at(const QString &relative) const { return dir_.filePath(relative); }

    // Creates empty files (and their folders); a name ending in "/" is a folder.
    void add(std::initializer_list<const char *> entries) const
    {
        for (const char *entry : entries) {
            const QString relative = QString::fromUtf8(entry);
            if (relative.endsWith(u'/')) {
                EXPECT_TRUE(QDir().mkpath(at(relative)));
                continue;
            }
            EXPECT_TRUE(QDir().mkpath(QFileInfo(at(relative)).path()));
            QFile file(at(relative));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << entry;
        }
    }
    // A symbolic link at `relative` pointing to `target` (taken as written).
    void link(const char *relative, const QString &target) const
    {
        EXPECT_TRUE(QFile::link(target, at(QString::fromUtf8(relative)))) << relative;
    }

private:
    QTemporaryDir dir_;
};

} // namespace velamira
