#pragma once
// The window's export commands: the results as TXT/CSV or as a DXF point
// drawing, and "Deschide folder", which shows the last saved file in the
// system's file manager.
#include "points/ui/window_context.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace velamira {

class ExportController {
public:
    // Runs Convert; `silent` keeps the status line as it is. False when
    // there is no result.
    using ConvertAll = std::function<bool(bool silent)>;
    // Starts an external program; the failure's message, or an empty text.
    using StartProgram = std::function<QString(const QString &program, const QStringList &args)>;

    ExportController(WindowContext &ctx, ConvertAll convert_all, StartProgram start_program);

    void export_txt();
    void export_dxf();
    void open_save_folder();

private:
    WindowContext &ctx_;
    ConvertAll convert_all_;
    StartProgram start_program_;
};

} // namespace velamira
