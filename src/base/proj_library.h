#pragma once
// PROJ's functions, taken from its library the first time one is needed
// instead of being linked: the program starts without loading PROJ and the
// dozens of libraries PROJ itself needs, which only the standard
// transformation uses. The table lives as long as the program.
#include <QString>
#include <proj.h>

namespace velamira {

// The PROJ functions the program calls, one entry each.
#define VELAMIRA_PROJ_FUNCTIONS(X)                                                                 \
    X(proj_context_create)                                                                         \
    X(proj_context_destroy)                                                                        \
    X(proj_context_set_search_paths)                                                               \
    X(proj_context_set_enable_network)                                                             \
    X(proj_context_errno)                                                                          \
    X(proj_context_errno_string)                                                                   \
    X(proj_log_level)                                                                              \
    X(proj_create)                                                                                 \
    X(proj_create_crs_to_crs)                                                                      \
    X(proj_normalize_for_visualization)                                                            \
    X(proj_get_area_of_use)                                                                        \
    X(proj_destroy)                                                                                \
    X(proj_coord)                                                                                  \
    X(proj_trans)                                                                                  \
    X(proj_errno)                                                                                  \
    X(proj_errno_reset)

struct ProjApi {
#define VELAMIRA_PROJ_POINTER(name) decltype(&::name) name = nullptr;
    VELAMIRA_PROJ_FUNCTIONS(VELAMIRA_PROJ_POINTER)
#undef VELAMIRA_PROJ_POINTER
};

// The functions of the PROJ library, loaded on the first call (from any
// thread); null when the library or one of its functions is missing, with
// the reason in `error`.
const ProjApi *proj_api(QString *error);

} // namespace velamira
