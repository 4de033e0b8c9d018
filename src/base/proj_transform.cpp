#include "base/proj_transform.h"

#include "base/executable_dir.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <proj.h>
#include <string>

namespace velamira {

namespace {

// The executable's folder, in UTF-8 as PROJ takes paths, when a proj.db lies
// there: the Windows copies carry their own database beside the program.
// Empty otherwise, and PROJ looks where it was installed.
const std::string &database_beside_program()
{
    static const std::string dir = [] {
        const QString exe_dir = executable_dir();
        if (exe_dir.isEmpty() ||
            !QFileInfo::exists(QDir(exe_dir).filePath(QStringLiteral("proj.db"))))
            return std::string();
        return QDir::toNativeSeparators(exe_dir).toStdString();
    }();
    return dir;
}

PJ_CONTEXT *create_context()
{
    PJ_CONTEXT *ctx = proj_context_create();
    if (ctx && !database_beside_program().empty()) {
        const char *paths[] = {database_beside_program().c_str()};
        proj_context_set_search_paths(ctx, 1, paths);
    }
    return ctx;
}

QString last_error(PJ_CONTEXT *ctx)
{
    return QString::fromUtf8(proj_context_errno_string(ctx, proj_context_errno(ctx)));
}

} // namespace

std::unique_ptr<ProjTransform> ProjTransform::create(const char *from, const char *to,
                                                     QString *error)
{
    PJ_CONTEXT *ctx = create_context();
    if (!ctx) {
        if (error)
            *error = QStringLiteral("contextul PROJ nu a putut fi creat");
        return nullptr;
    }
    // Results must not depend on grids fetched from the network.
    proj_context_set_enable_network(ctx, 0);
    // Failures reach the caller through the error texts; PROJ's own log would
    // print them again on standard error.
    proj_log_level(ctx, PJ_LOG_NONE);
    PJ *raw = proj_create_crs_to_crs(ctx, from, to, nullptr);
    PJ *norm = raw ? proj_normalize_for_visualization(ctx, raw) : nullptr;
    if (raw)
        proj_destroy(raw);
    if (!norm) {
        if (error)
            *error = last_error(ctx);
        proj_context_destroy(ctx);
        return nullptr;
    }
    return std::unique_ptr<ProjTransform>(new ProjTransform(ctx, norm));
}

ProjTransform::~ProjTransform()
{
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
}

bool ProjTransform::apply(ProjPoint in, ProjPoint &out, QString *error) const
{
    proj_errno_reset(pj_);
    const PJ_COORD c = proj_trans(pj_, PJ_FWD, proj_coord(in.x, in.y, 0, 0));
    const int err = proj_errno(pj_);
    if (err != 0 || !std::isfinite(c.xy.x) || !std::isfinite(c.xy.y)) {
        if (error)
            *error = err != 0 ? QString::fromUtf8(proj_context_errno_string(ctx_, err))
                              : QStringLiteral("coordonate în afara domeniului transformării");
        return false;
    }
    out = {c.xy.x, c.xy.y};
    return true;
}

std::optional<GeoArea> crs_area_of_use(const char *crs)
{
    PJ_CONTEXT *ctx = create_context();
    if (!ctx)
        return std::nullopt;
    proj_log_level(ctx, PJ_LOG_NONE);
    std::optional<GeoArea> area;
    if (PJ *obj = proj_create(ctx, crs)) {
        GeoArea a;
        if (proj_get_area_of_use(ctx, obj, &a.west, &a.south, &a.east, &a.north, nullptr) &&
            a.west > -1000)
            area = a;
        proj_destroy(obj);
    }
    proj_context_destroy(ctx);
    return area;
}

} // namespace velamira
