#pragma once
// A session's table as texts, one "name|A|B|Z|description" per row, so that
// tests compare whole tables in one assertion.
#include "points/session.h"

#include <QStringList>

namespace velamira {

inline QStringList row_texts(const Session &session)
{
    QStringList out;
    for (const auto &row : session.rows()) {
        const auto v = row->get_values();
        out << QStringList(v.begin(), v.end()).join('|');
    }
    return out;
}

} // namespace velamira
