#pragma once

#include <QStringList>

// Command-line modes that run without any window: --info, --export, --version,
// --help. Run() answers the process exit code, or -1 when the arguments ask
// for the editor instead.
namespace CHeadlessCommand {

enum class Mode {
    Editor,     // no headless option: open the editor
    CoreOnly,   // --help, --version: no graphics needed
    Graphics,   // modes that load or render drawings (--info, --export), offscreen
};

// Chosen before any application object exists, so no display is needed.
Mode SelectMode(const QStringList& arguments);

int Run(const QStringList& arguments);

} // namespace CHeadlessCommand
