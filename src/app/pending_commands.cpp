/*
 * Gives these row and application commands empty bodies, so calling them does nothing.
 */
#include "app/app.h"
namespace velamira {
void PointRow::paste_here() {}
void App::paste_new() {}
void App::_build_bulk() {}
void App::import_bulk() {}
void App::_autoname() {}
void App::import_file() {}
void App::export_txt() {}
void App::export_dxf() {}
void App::open_save_folder() {}
}
