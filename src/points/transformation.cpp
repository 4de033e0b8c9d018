#include "points/transformation.h"

#include "points/converter.h"

#include <cmath>

namespace velamira {

namespace {

bool refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

// Degrees beyond these are no position on the Earth. PROJ and the official
// grid would both wrap some of them round onto a point in Romania.
bool geographic_in_range(const Point &p, QString *reason)
{
    if (!(std::fabs(p.north) <= 90.0))
        return refuse(reason, QStringLiteral("latitudine în afara intervalului ±90°"));
    if (!(std::fabs(p.east) <= 180.0))
        return refuse(reason, QStringLiteral("longitudine în afara intervalului ±180°"));
    return true;
}

} // namespace

Transformation::Transformation(const Converter &engine, SystemId from, Method method)
    : engine_(&engine), from_(&coordinate_system(from)),
      to_(&coordinate_system(from == SystemId::wgs84 ? SystemId::stereo70 : SystemId::wgs84)),
      official_(method == Method::official && engine.provider_ok())
{
}

Transformation::Transformation(const Converter &engine, Direction direction, Method method)
    : Transformation(engine, source_system(direction).id, method)
{
}

Direction Transformation::direction() const
{
    return from_->id == SystemId::wgs84 ? Direction::wgs2st : Direction::st2wgs;
}

Transformation Transformation::on(const Converter &engine) const
{
    Transformation other = *this;
    other.engine_ = &engine;
    return other;
}

bool Transformation::convert(const Point &in, Point &out, QString *reason) const
{
    const Converter &c = *engine_;
    if (!c.ready())
        return refuse(reason, QStringLiteral("Biblioteca de coordonate PROJ nu este disponibilă."));
    if (from_->geographic && !geographic_in_range(in, reason))
        return false;
    const ProjPoint p{in.east, in.north};
    ProjPoint q;
    bool ok = false;
    if (official_) {
        ok = from_->geographic ? c.transdat->official->forward(p, q, reason)
                               : c.transdat->official->reverse(p, q, reason);
    } else {
        ok = (from_->geographic ? c.fwd : c.rev)->apply(p, q, reason);
        const ProjPoint lon_lat = from_->geographic ? p : q;
        if (ok && !c.stereo70_area.contains(lon_lat))
            ok = refuse(reason,
                        QStringLiteral("punct în afara zonei de utilizare a Stereo70 (România)"));
    }
    if (!ok)
        return false;
    out.east = q.x;
    out.north = q.y;
    out.height = in.height;
    return true;
}

} // namespace velamira
