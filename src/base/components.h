#pragma once
// The optional components of an installation: PROJ with its database and
// the DXF writer. Settled once at start-up.
#include <QString>

namespace velamira {

struct Components {
    bool proj = true;
    bool dxf = true;
};

Components detect_components();
// The one-line installation hint for the missing components, empty when none is missing.
QString missing_components_hint(const Components &components);

} // namespace velamira
