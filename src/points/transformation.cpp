#include "points/transformation.h"

#include "points/converter.h"
#include "transdatro/official_transform.h"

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

bool between(double value, double low, double high)
{
    return std::fabs(value) >= low && std::fabs(value) <= high;
}

// Stereo70 metres in and around Romania.
bool looks_like_stereo70(const Point &p)
{
    return between(p.east, 5e4, 1.5e6) && between(p.north, 5e4, 1.5e6);
}

// Any pair of degrees: a Stereo70 point this close to the plane's origin
// lies hundreds of kilometres outside the country.
bool looks_like_degrees(const Point &p)
{
    return std::fabs(p.east) <= 180 && std::fabs(p.north) <= 90;
}

// Romania's latitudes and longitudes, roughly, each in the other's place.
bool looks_like_swapped_degrees(const Point &p)
{
    return p.east >= 43 && p.east <= 49 && p.north >= 20 && p.north <= 30.5;
}

} // namespace

QString direction_advice(Direction to)
{
    return to == Direction::st2wgs ? QStringLiteral("alege direcția Stereo70 → WGS84")
                                   : QStringLiteral("alege direcția WGS84 → Stereo70");
}

QString command_line_wording(const QString &reason)
{
    QString out = reason;
    out.replace(direction_advice(Direction::st2wgs), QStringLiteral("folosește --to wgs84"));
    out.replace(direction_advice(Direction::wgs2st), QStringLiteral("folosește --to stereo70"));
    return out;
}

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
    if (!engine_->ready())
        return refuse(reason, QStringLiteral("Biblioteca de coordonate PROJ nu este disponibilă."));
    if (transform(in, out, reason))
        return true;
    // Numbers of the other system, or a pair in the wrong order, are the
    // likeliest reasons for a refusal: say so rather than only "outside".
    if (from_->geographic && looks_like_stereo70(in))
        return refuse(reason, QStringLiteral("par coordonate Stereo70 (metri), nu grade WGS84: ") +
                                  direction_advice(Direction::st2wgs));
    if (from_->geographic && looks_like_swapped_degrees(in))
        return refuse(reason, QStringLiteral("latitudinea și longitudinea par inversate "
                                             "(latitudinea, 43–49°, se scrie prima)"));
    if (!from_->geographic && looks_like_degrees(in))
        return refuse(reason, QStringLiteral("par coordonate WGS84 (grade), nu Stereo70: ") +
                                  direction_advice(Direction::wgs2st));
    ProjPoint shift;
    const OfficialTransform *grid = engine_->transdat ? engine_->transdat->official.get() : nullptr;
    if (!from_->geographic && grid && grid->shift_at({in.north, in.east}, shift))
        return refuse(reason, QStringLiteral("Est și Nord par inversate: verifică ordinea "
                                             "coordonatelor (Est = Y, Nord = X)"));
    return false;
}

bool Transformation::transform(const Point &in, Point &out, QString *reason) const
{
    const Converter &c = *engine_;
    if (from_->geographic && !geographic_in_range(in, reason))
        return false;
    const ProjPoint p{in.east, in.north};
    ProjPoint q;
    bool ok = false;
    if (official_) {
        ok = from_->geographic ? c.transdat->official->forward(p, q, reason)
                               : c.transdat->official->reverse(p, q, reason);
    } else {
        // PROJ's own reasons are English and name no cause a user can act on.
        ok = (from_->geographic ? c.fwd : c.rev)->apply(p, q, nullptr);
        if (!ok)
            return refuse(reason, QStringLiteral("transformarea standard (PROJ) nu poate "
                                                 "converti acest punct"));
        const ProjPoint lon_lat = from_->geographic ? p : q;
        const ProjPoint east_north = from_->geographic ? q : p;
        // EPSG's rectangle reaches into Moldova and Ukraine; where the
        // official grid is at hand, its data marks the country instead.
        ProjPoint shift;
        if (ok && (!c.stereo70_area.contains(lon_lat) ||
                   (c.transdat && c.transdat->official &&
                    !c.transdat->official->shift_at(east_north, shift))))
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
