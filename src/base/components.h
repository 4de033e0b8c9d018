#pragma once
// The optional components of an installation: PROJ with its database and
// the DXF writer. PROJ is found missing when the engine cannot be made.
#include <QString>

namespace velamira {

struct Components {
    bool proj = true;
    bool dxf = true;
};

// The one-line installation hint for the missing components, empty when none is missing.
QString missing_components_hint(const Components &components);

} // namespace velamira
