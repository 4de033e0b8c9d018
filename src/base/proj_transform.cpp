/*
 * Wraps PROJ coordinate operations, calling the library through the function table from proj_api,
 * so a missing library becomes an error text or an empty result. A transform is built by create,
 * which hands its context and operation to the object; apply then reuses both for each point until
 * the destructor frees them. The area lookup makes a short-lived context of its own and shares
 * with create only the table and the database folder.
 */
#include "base/proj_transform.h"

#include "base/executable_dir.h"
#include "base/proj_library.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <string>

namespace velamira {

namespace {

// The executable's folder, in UTF-8 as PROJ takes paths, when a proj.db lies
// there: the Windows copies carry their own database beside the program.
// Empty otherwise, and PROJ looks where it was installed.
const std::string &database_beside_program()
{
    // Worked out once, on the first call; a proj.db that appears or goes later is not noticed.
    static const std::string dir = [] {
        const QString exe_dir = executable_dir();
        if (exe_dir.isEmpty() ||
            !QFileInfo::exists(QDir(exe_dir).filePath(QStringLiteral("proj.db"))))
            return std::string();
        return QDir::toNativeSeparators(exe_dir).toStdString();
    }();
    return dir;
}

PJ_CONTEXT *create_context(const ProjApi &proj)
{
    PJ_CONTEXT *ctx = proj.proj_context_create();
    if (ctx && !database_beside_program().empty()) {
        const char *paths[] = {database_beside_program().c_str()};
        proj.proj_context_set_search_paths(ctx, 1, paths);
    }
    return ctx;
}

QString last_error(const ProjApi &proj, PJ_CONTEXT *ctx)
{
    return QString::fromUtf8(proj.proj_context_errno_string(ctx, proj.proj_context_errno(ctx)));
}

} // namespace

std::unique_ptr<ProjTransform> ProjTransform::create(const char *from, const char *to,
                                                     QString *error)
{
    const ProjApi *proj = proj_api(error);
    if (!proj)
        return nullptr;
    PJ_CONTEXT *ctx = create_context(*proj);
    if (!ctx) {
        if (error)
            *error = QStringLiteral("contextul PROJ nu a putut fi creat");
        return nullptr;
    }
    // Results must not depend on grids fetched from the network.
    proj->proj_context_set_enable_network(ctx, 0);
    // Failures reach the caller through the error texts; PROJ's own log would
    // print them again on standard error.
    proj->proj_log_level(ctx, PJ_LOG_NONE);
    PJ *raw = proj->proj_create_crs_to_crs(ctx, from, to, nullptr);
    // Normalizing returns a new object, so the raw operation is destroyed whether or not this
    // succeeds.
    PJ *norm = raw ? proj->proj_normalize_for_visualization(ctx, raw) : nullptr;
    if (raw)
        proj->proj_destroy(raw);
    if (!norm) {
        // The error text is read while the context that holds the error code still exists.
        if (error)
            *error = last_error(*proj, ctx);
        proj->proj_context_destroy(ctx);
        return nullptr;
    }
    return std::unique_ptr<ProjTransform>(new ProjTransform(*proj, ctx, norm));
}

ProjTransform::~ProjTransform()
{
    // The operation goes before the context it was created in.
    api_.proj_destroy(pj_);
    api_.proj_context_destroy(ctx_);
}

bool ProjTransform::apply(ProjPoint in, ProjPoint &out, QString *error) const
{
    // PROJ keeps an error code on the operation, so without the reset one failed point would make
    // the next good one fail too.
    api_.proj_errno_reset(pj_);
    const PJ_COORD c = api_.proj_trans(pj_, PJ_FWD, api_.proj_coord(in.x, in.y, 0, 0));
    const int err = api_.proj_errno(pj_);
    if (err != 0 || !std::isfinite(c.xy.x) || !std::isfinite(c.xy.y)) {
        if (error)
            *error = err != 0 ? QString::fromUtf8(api_.proj_context_errno_string(ctx_, err))
                              : QStringLiteral("coordonate în afara domeniului transformării");
        return false;
    }
    // Reached only on success: a failed call leaves the caller's point as it was.
    out = {c.xy.x, c.xy.y};
    return true;
}

std::optional<GeoArea> crs_area_of_use(const char *crs)
{
    const ProjApi *proj = proj_api(nullptr);
    PJ_CONTEXT *ctx = proj ? create_context(*proj) : nullptr;
    if (!ctx)
        return std::nullopt;
    proj->proj_log_level(ctx, PJ_LOG_NONE);
    std::optional<GeoArea> area;
    if (PJ *obj = proj->proj_create(ctx, crs)) {
        GeoArea a;
        // PROJ reports unknown bounds as -1000, which fails this test and leaves the result empty;
        // a real west bound such as 20.26 passes.
        if (proj->proj_get_area_of_use(ctx, obj, &a.west, &a.south, &a.east, &a.north, nullptr) &&
            a.west > -1000)
            area = a;
        proj->proj_destroy(obj);
    }
    proj->proj_context_destroy(ctx);
    return area;
}

} // namespace velamira
